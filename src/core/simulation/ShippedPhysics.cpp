#include "simulation/FastPhysics.h"

namespace orvel {

std::unique_ptr<PhysicsEngine> MakeShippedPhysics() {
    return std::make_unique<FastPhysics>(0);
}

} // namespace orvel
