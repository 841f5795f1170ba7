#pragma once
#include "simulation/Physics.h"
#include "simulation/WorkerPool.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace orvel {

// How the pulls are summed. Both give the literal loop's bits.
enum class PullPath {
    Best,      // whichever of the two is faster for the object and thread count
    Ordered,   // every ordered pair: objects i in SIMD lanes, the partner j broadcast
    Symmetric, // every unordered pair once, its term added to one sum and taken from the other
};

// The velocity pass with the pull summed in SIMD lanes on the best instruction set of the
// CPU, and the work split over a persistent set of threads. Every object sums its terms in
// increasing j with exactly the values and operations of PullLiteral, and the update is
// UpdateVelocity itself (run in its stages), so the result is the literal loop's to the bit, for
// any thread count, on every instruction set and on both paths.
class FastPhysics final : public PhysicsEngine {
public:
    explicit FastPhysics(int threads = 0, PullPath path = PullPath::Best); // 0 threads: one per
                                                                           // hardware thread
    ~FastPhysics() override;

    void Prepare(const ModSCR& m) override; // sizes every buffer for m.ObjectCount
    void VelocityPass(ModSCR& m) override;
    std::string Name() const override;

    int Threads() const { return pool_.Size(); }
    // The path the next pass over count objects takes, and how many threads it uses (1
    // where threads do not pay).
    PullPath PathFor(int count) const;
    int WorkersFor(int count) const { return WorkersFor(count, PathFor(count)); }

    // Only the summed pulls of m's objects, kept until the next pass; PullOf reads them.
    void SumPulls(const ModSCR& m);
    void PullOf(int i, double a[3]) const;

    // For tests: blocks of this many objects (32, 64 or 128) in the symmetric pass, whatever
    // the count; 0: chosen by the count.
    void UseBlocksOf(int objects) { blockObjects_ = objects; }

private:
    int WorkersFor(int count, PullPath path) const;
    int BlockFor(int count, int workers) const; // objects per block, symmetric pass
    void Reserve(int count);
    void Pass(const ModSCR& m, ModSCR* update);
    // Objects begin .. end-1 of update take their summed pulls, each on its own (those of
    // object begin at ax[0], ay[0], az[0], and so on).
    void UpdateVelocities(const ModSCR& m, ModSCR& update, int begin, int end, const double* ax,
                          const double* ay, const double* az) const;
    void OrderedPass(const ModSCR& m, ModSCR* update, int workers);
    void SymmetricPass(const ModSCR& m, ModSCR* update, int workers);
    void Timed(int count, PullPath path, double seconds); // after a pass

    PullPath path_;
    int blockObjects_ = 0;
    // For PullPath::Best on several threads: the time a pass over count objects takes on
    // each path (the median of its last passes), and when to try the slower one again.
    struct Timing {
        static constexpr int kKept = 5;      // passes of the faster path in its median
        static constexpr int kTryPasses = 3; // passes of a try in its median, after a warm-up
        int count = -1;
        double seconds[2] = {0, 0}; // ordered, symmetric; 0: not measured yet
        long untilRetry = 0;        // passes on the faster path before the next try
        long retryEvery = 0;
        int last = -1;  // the path of the last pass
        int chosen = 0; // the path taken between tries
        double kept[2][kKept] = {};
        int keptCount[2] = {0, 0};
        int keptNext[2] = {0, 0};
        int tried = 0; // passes of the try so far
    };
    Timing timing_;

    WorkerPool pool_;
    struct Buffers;
    std::unique_ptr<Buffers> buf_;
};

// The SIMD targets compiled into the pull kernel that this CPU can run, best first, as
// Highway target bits.
std::vector<std::int64_t> FastKernelTargets();
// Makes the kernel use only the given target (0: back to the CPU's best). For tests and
// benchmarks; not to be called while a pass runs.
void ForceFastKernelTarget(std::int64_t target);
// The name of the target the kernel dispatches to now ("AVX2", "SSE4", ...).
std::string FastKernelTargetName();
std::string KernelTargetName(std::int64_t target);

// PullPath::Best on several threads tries the slower path again now and then. The passes on
// the faster path before the next try: at least atLeast, and so many that the tries cost at
// most 1 % of the time of passes taking faster seconds (a try, two passes, takes slower
// seconds each), but never more than 1024.
long RetryWait(long atLeast, double faster, double slower);

} // namespace orvel
