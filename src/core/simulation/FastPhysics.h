#pragma once
#include "simulation/Physics.h"
#include "simulation/WorkerPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel {

// The velocity pass with the pull summed in SIMD lanes (several objects i at once, the
// partner j broadcast) on the best instruction set of the CPU, and the objects split over
// a persistent set of threads. Every object sums its pairs in increasing j with exactly the
// operations of PullLiteral, and the update is UpdateVelocity itself, so the result is the
// literal loop's to the bit, for any thread count and on every instruction set.
class FastPhysics final : public PhysicsEngine {
public:
    explicit FastPhysics(int threads = 0); // 0: one per hardware thread
    ~FastPhysics() override;

    void Prepare(const ModSCR& m) override; // sizes the buffers for m.ObjectCount
    void VelocityPass(ModSCR& m) override;
    std::string Name() const override;

    int Threads() const { return pool_.Size(); }
    // How many threads a pass over count objects uses (1 where threads do not pay).
    int WorkersFor(int count) const;

private:
    void Reserve(int count);

    WorkerPool pool_;
    struct Buffers;
    std::unique_ptr<Buffers> buf_;
};

// Objects processed per chunk are a multiple of this, so that no SIMD group of any target
// straddles two chunks.
inline constexpr int kRowAlignment = 16;

// The SIMD targets compiled into the pull kernel that this CPU can run, best first, as
// Highway target bits.
std::vector<std::int64_t> FastKernelTargets();
// Makes the kernel use only the given target (0: back to the CPU's best). For tests and
// benchmarks; not to be called while a pass runs.
void ForceFastKernelTarget(std::int64_t target);
// The name of the target the kernel dispatches to now ("AVX2", "SSE4", ...).
std::string FastKernelTargetName();
std::string KernelTargetName(std::int64_t target);

} // namespace orvel
