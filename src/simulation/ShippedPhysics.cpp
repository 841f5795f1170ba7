#include "simulation/Physics.h"

namespace orvel {

std::unique_ptr<PhysicsEngine> MakeShippedPhysics() { return std::make_unique<LiteralPhysics>(); }

} // namespace orvel
