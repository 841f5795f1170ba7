#include "simulation/Cloud.h"
#include "simulation/FastPhysics.h"
#include "simulation/Physics.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <thread>

using namespace orvel;

namespace {

enum class Cloud {
    Plain,      // a fresh cloud as a first run makes it
    Degenerate, // coincident bodies, pairs whose r^3 underflows, is subnormal or
                // overflows, a body faster than light
    NotANumber, // one body at a NaN coordinate
    Infinite,   // one body at an infinite coordinate: every pull becomes NaN
};

const char* CloudName(Cloud c) {
    switch (c) {
    case Cloud::Plain:
        return "plain";
    case Cloud::Degenerate:
        return "degenerate";
    case Cloud::NotANumber:
        return "nan";
    case Cloud::Infinite:
        return "inf";
    }
    return "?";
}

ModSCR MakeCloud(Cloud kind, int n, std::uint64_t seed) {
    ModSCR m;
    m.TimeStep = 1;
    m.Mass = 5e25;
    m.Extent = 1e9;
    std::mt19937_64 rng(seed);
    EXPECT_TRUE(GenerateCloud(m, n, 1, rng));
    auto at = [&](int i) -> ObjectRecord& { return m.Objects[i % n]; };
    switch (kind) {
    case Cloud::Plain:
        break;
    case Cloud::Degenerate:
        at(1) = at(0);     // same point, same velocity
        at(3).X = at(2).X; // same point, different velocity
        at(3).Y = at(2).Y;
        at(3).Z = at(2).Z;
        at(4) = ObjectRecord{1e-100, 0, 0, 0, 0, 0}; // r = 1e-110: r^3 underflows to 0
        at(5) = at(4);
        at(5).X += 1e-110;
        at(6) = ObjectRecord{0, -1e-100, 0, 0, 0, 0}; // r = 1e-105: r^3 subnormal, huge pull
        at(7) = at(6);
        at(7).Y -= 1e-105;
        at(9).Y = 1e110; // r^3 overflows: the pair adds 0
        at(8).VX = 4e8;  // faster than light
        at(8).VZ = -3.5e8;
        break;
    case Cloud::NotANumber:
        at(n / 2).Y = std::numeric_limits<double>::quiet_NaN();
        break;
    case Cloud::Infinite:
        at(n / 2).Z = -std::numeric_limits<double>::infinity();
        break;
    }
    return m;
}

bool SameBits(const ModSCR& a, const ModSCR& b) {
    return a.ObjectCount == b.ObjectCount &&
           std::memcmp(a.Objects.data(), b.Objects.data(),
                       sizeof(ObjectRecord) * static_cast<std::size_t>(a.ObjectCount)) == 0 &&
           std::memcmp(&a.Extent, &b.Extent, sizeof(double)) == 0;
}

// First object whose record differs, for the failure message.
std::string FirstDifference(const ModSCR& a, const ModSCR& b) {
    for (int i = 0; i < a.ObjectCount; ++i)
        if (std::memcmp(&a.Objects[i], &b.Objects[i], sizeof(ObjectRecord)) != 0) {
            const ObjectRecord &p = a.Objects[i], &q = b.Objects[i];
            char text[256];
            std::snprintf(text, sizeof text, "object %d: V %a %a %a vs %a %a %a", i, p.VX, p.VY,
                          p.VZ, q.VX, q.VY, q.VZ);
            return text;
        }
    return "Extent";
}

constexpr int kFrames = 3;

// Restores the CPU's own choice of SIMD target when a test ends.
struct TargetGuard {
    ~TargetGuard() { ForceFastKernelTarget(0); }
};

const char* PathName(PullPath p) {
    switch (p) {
    case PullPath::Best:
        return "best";
    case PullPath::Ordered:
        return "ordered";
    case PullPath::Symmetric:
        return "symmetric";
    }
    return "?";
}

} // namespace

// Counts around the SIMD widths and the 64-object blocks of the symmetric pass; from 1000 on
// its rows of blocks run on several threads.
TEST(FastPhysics, MatchesTheLiteralLoopBitForBit) {
    const std::vector<std::int64_t> targets = FastKernelTargets();
    ASSERT_FALSE(targets.empty());
    TargetGuard guard;
    const int all = WorkerPool::HardwareThreads();
    const Cloud everyCloud[] = {Cloud::Plain, Cloud::Degenerate, Cloud::NotANumber,
                                Cloud::Infinite};
    const Cloud plainCloud[] = {Cloud::Plain};
    struct Case {
        int n;
        bool allClouds;
        std::vector<PullPath> paths;
        std::vector<int> threads;
    };
    const std::vector<PullPath> everyPath = {PullPath::Ordered, PullPath::Symmetric,
                                             PullPath::Best};
    // Thread counts that share the rows out unevenly (3, 7) as well as evenly; more threads
    // than the processors only take turns, which changes which thread runs which row.
    const std::vector<int> manyThreads = {1, 2, 3, 7, all};
    const Case cases[] = {
        {1, true, everyPath, {1, all}},
        {2, true, everyPath, {1, all}},
        {3, true, everyPath, {1, all}},
        {17, true, everyPath, {1, all}},
        {63, true, everyPath, {1, all}},
        {64, true, everyPath, {1, all}},
        {65, true, everyPath, {1, all}},
        {129, true, everyPath, {1, all}},
        {1000, true, everyPath, manyThreads},
        {4099, false, {PullPath::Symmetric}, manyThreads}, // every thread on rows of blocks
    };
    for (const Case& c : cases) {
        for (Cloud kind : c.allClouds ? std::span<const Cloud>(everyCloud)
                                      : std::span<const Cloud>(plainCloud)) {
            const ModSCR start = MakeCloud(kind, c.n, 1234 + static_cast<std::uint64_t>(c.n));
            ModSCR want[kFrames];
            {
                ModSCR m = start;
                LiteralPhysics literal;
                for (int f = 0; f < kFrames; ++f) {
                    StepPhysics(m, literal);
                    want[f] = m;
                }
            }
            for (std::int64_t target : targets) {
                ForceFastKernelTarget(target);
                ASSERT_EQ(FastKernelTargetName(), KernelTargetName(target));
                for (PullPath path : c.paths) {
                    for (int threads : c.threads) {
                        // The symmetric pass also with each block size of any count
                        // (0: the count's own).
                        for (const int block : {0, 32, 64, 128}) {
                            if (block && path != PullPath::Symmetric) continue;
                            SCOPED_TRACE(testing::Message()
                                         << "N=" << c.n << " cloud=" << CloudName(kind)
                                         << " target=" << KernelTargetName(target)
                                         << " path=" << PathName(path) << " threads=" << threads
                                         << (block ? " blocks of " + std::to_string(block) : ""));
                            FastPhysics fast(threads, path);
                            fast.UseBlocksOf(block);
                            ModSCR m = start;
                            fast.Prepare(m);
                            for (int f = 0; f < kFrames; ++f) {
                                StepPhysics(m, fast);
                                ASSERT_TRUE(SameBits(m, want[f]))
                                    << "frame " << f << ", " << FirstDifference(m, want[f]);
                            }
                        }
                    }
                }
            }
        }
    }
}

// On several threads the shipped engine times its paths and switches between them as it
// runs (a first try of the symmetric pass after a few frames, others later): every frame
// stays the literal loop's.
TEST(FastPhysics, ShippedEngineSwitchingPathsStaysBitForBit) {
    const int frames = 40;
    ModSCR literal = MakeCloud(Cloud::Degenerate, 1000, 77);
    ModSCR m = literal;
    LiteralPhysics reference;
    FastPhysics fast(WorkerPool::HardwareThreads() > 1 ? 0 : 2);
    fast.Prepare(m);
    bool ordered = false, symmetric = false;
    for (int f = 0; f < frames; ++f) {
        (fast.PathFor(m.ObjectCount) == PullPath::Symmetric ? symmetric : ordered) = true;
        StepPhysics(literal, reference);
        StepPhysics(m, fast);
        ASSERT_TRUE(SameBits(m, literal)) << "frame " << f << ", " << FirstDifference(m, literal);
    }
    EXPECT_TRUE(ordered && symmetric) << "both paths ran";
}

// The tiles pair the rows of the last block with padding columns past the table: after a
// pass over a larger table those must not keep the objects that stood there.
TEST(FastPhysics, SmallerTableAfterALargerOneStaysBitForBit) {
    TargetGuard guard;
    for (std::int64_t target : FastKernelTargets()) {
        ForceFastKernelTarget(target);
        for (int threads : {1, 0}) {
            FastPhysics fast(threads, PullPath::Symmetric);
            ModSCR larger = MakeCloud(Cloud::Plain, 1000, 5);
            StepPhysics(larger, fast);
            ModSCR literal = MakeCloud(Cloud::Plain, 991, 6);
            ModSCR m = literal;
            LiteralPhysics reference;
            StepPhysics(literal, reference);
            StepPhysics(m, fast);
            EXPECT_TRUE(SameBits(m, literal)) << FastKernelTargetName() << " x" << fast.Threads()
                                              << ": " << FirstDifference(m, literal);
        }
    }
}

// The summed pulls themselves, NaNs included: a sum that goes NaN must carry the literal
// loop's sign and payload (the symmetric pass takes a term from the partner's sum, and a
// negated NaN would come out with the other sign). Terms become NaN from ∞/∞ (a body at
// infinity), from 0·∞ and ∞ - ∞ (an infinite mass), and from a NaN mass, here with its
// sign bit set and a payload of its own.
TEST(FastPhysics, SummedPullsMatchTheLiteralLoopBitForBit) {
    const std::vector<std::int64_t> targets = FastKernelTargets(); // before any is forced
    TargetGuard guard;
    const int all = WorkerPool::HardwareThreads();
    double oddNaN;
    const std::uint64_t oddBits = 0xfff800000000abcdULL;
    std::memcpy(&oddNaN, &oddBits, sizeof oddNaN);
    struct Variant {
        const char* name;
        Cloud cloud;
        double mass;
    };
    const Variant variants[] = {
        {"degenerate", Cloud::Degenerate, 5e25},
        {"body at infinity", Cloud::Infinite, 5e25},
        {"infinite mass", Cloud::Degenerate, std::numeric_limits<double>::infinity()},
        {"negative NaN mass", Cloud::Plain, oddNaN},
    };
    for (int n : {130, 1000}) {
        for (const Variant& v : variants) {
            ModSCR m = MakeCloud(v.cloud, n, 99 + static_cast<std::uint64_t>(n));
            m.Mass = v.mass;
            std::vector<double> want(3 * static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) PullLiteral(m, i, &want[3 * static_cast<std::size_t>(i)]);
            for (std::int64_t target : targets) {
                ForceFastKernelTarget(target);
                for (PullPath path : {PullPath::Ordered, PullPath::Symmetric}) {
                    for (int threads : {1, 2, 3, 7, all}) {
                        SCOPED_TRACE(testing::Message()
                                     << "N=" << n << " " << v.name
                                     << " target=" << KernelTargetName(target)
                                     << " path=" << PathName(path) << " threads=" << threads);
                        FastPhysics fast(threads, path);
                        fast.UseBlocksOf(n == 1000 ? 128 : 64); // the larger block sizes
                        fast.SumPulls(m);
                        for (int i = 0; i < n; ++i) {
                            double a[3];
                            fast.PullOf(i, a);
                            const double* w = &want[3 * static_cast<std::size_t>(i)];
                            ASSERT_EQ(std::memcmp(a, w, sizeof a), 0)
                                << "object " << i << ": " << a[0] << " " << a[1] << " " << a[2]
                                << " vs " << w[0] << " " << w[1] << " " << w[2];
                        }
                    }
                }
            }
        }
    }
}

TEST(FastPhysics, ThreadsAreUsedOnlyWhereTheyPay) {
    FastPhysics fast(4);
    EXPECT_EQ(fast.Threads(), 4);
    EXPECT_EQ(fast.WorkersFor(1), 1);
    EXPECT_EQ(fast.WorkersFor(100), 1);
    EXPECT_EQ(fast.WorkersFor(4096), 4);
    EXPECT_EQ(FastPhysics(0).Threads(), WorkerPool::HardwareThreads());
}

// Both paths give the same bits, so only the choice shows which one runs: on one thread
// the symmetric pass from about a hundred objects on.
TEST(FastPhysics, OneThreadTakesTheSymmetricPassWhereItPays) {
    FastPhysics one(1);
    EXPECT_EQ(one.PathFor(50), PullPath::Ordered);
    EXPECT_EQ(one.PathFor(100), PullPath::Symmetric);
    EXPECT_EQ(one.PathFor(4096), PullPath::Symmetric);
    EXPECT_EQ(FastPhysics(4, PullPath::Ordered).PathFor(4096), PullPath::Ordered);
}

// The shipped engine waits longer before trying the slower path again the more a try costs:
// the tries stay within 1 % of the time, and it still tries now and then.
TEST(FastPhysics, RetriesOfTheSlowerPathCostLittle) {
    struct Case {
        long atLeast;
        double faster, slower;
        long wait;
    } const cases[] = {
        {16, 0.085, 0.132, 111},   // 2 * 0.047 s per 111 passes of 0.085 s: under 1 %
        {32, 0.1, 0.1001, 32},     // a close call: as often as before
        {16, 0.1, 0.1, 16},        // a tie
        {16, 0.132, 0.085, 16},    // the times the wrong way round cost nothing
        {2048, 1, 1.1, 1024},      // never longer than 1024 passes
        {16, 0.01, 1, 1024},       // however slow the other path
        {16, 1e-300, 1e300, 1024}, // a ratio beyond any count of passes
        {16, 0, 1, 16},            // no time measured
    };
    for (const Case& c : cases)
        EXPECT_EQ(RetryWait(c.atLeast, c.faster, c.slower), c.wait)
            << c.atLeast << " " << c.faster << " " << c.slower;
}

// The cases where the formulas break down stay finite through the fast path as well.
TEST(FastPhysics, DegenerateCasesStayFinite) {
    auto finite = [](const ModSCR& m) {
        for (int i = 0; i < m.ObjectCount; ++i) {
            const ObjectRecord& o = m.Objects[i];
            for (double v : {o.X, o.Y, o.Z, o.VX, o.VY, o.VZ})
                if (!std::isfinite(v)) return false;
            for (double v : {o.VX, o.VY, o.VZ})
                if (std::fabs(v) > LightSpeed) return false;
        }
        return std::isfinite(m.Extent);
    };
    FastPhysics fast(2);

    ModSCR one = MakeCloud(Cloud::Plain, 1, 7);
    const ObjectRecord before = one.Objects[0];
    StepPhysics(one, fast);
    EXPECT_TRUE(finite(one));
    EXPECT_EQ(one.Objects[0].VX, before.VX) << "a lone body has no pull and keeps its velocity";
    EXPECT_EQ(one.Objects[0].X, before.X + before.VX);

    ModSCR massless = MakeCloud(Cloud::Plain, 300, 8);
    massless.Mass = 0;
    const ModSCR start = massless;
    StepPhysics(massless, fast);
    EXPECT_TRUE(finite(massless));
    for (int i = 0; i < massless.ObjectCount; ++i)
        ASSERT_EQ(massless.Objects[i].VY, start.Objects[i].VY) << i;

    ModSCR fastBodies = MakeCloud(Cloud::Plain, 300, 9);
    for (int i = 0; i < fastBodies.ObjectCount; i += 3) {
        fastBodies.Objects[i].VX = 6e8;
        fastBodies.Objects[i].VY = -2.9e8;
    }
    for (int f = 0; f < 5; ++f) StepPhysics(fastBodies, fast);
    EXPECT_TRUE(finite(fastBodies));
}

TEST(FastPhysics, EmptyTableDoesNothing) {
    FastPhysics fast(2);
    ModSCR m;
    m.Extent = 5;
    StepPhysics(m, fast);
    EXPECT_EQ(m.Extent, 0);
}

// Between passes (the run loop paused in the unlock dialog) the workers sleep instead of
// spinning: the process uses next to no CPU while the main thread waits.
TEST(WorkerPool, IdleWorkersTakeNoCpu) {
    FastPhysics fast(0);
    ModSCR m = MakeCloud(Cloud::Plain, 2048, 3);
    StepPhysics(m, fast);
    auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    };
    const double before = cpu();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_LT(cpu() - before, 0.05);
}

TEST(WorkerPool, RunsEveryWorkerOncePerJob) {
    WorkerPool pool(5);
    ASSERT_EQ(pool.Size(), 5);
    for (int workers : {1, 3, 5, 9}) {
        std::atomic<int> calls[5] = {};
        auto f = [&](int w) { calls[w].fetch_add(1); };
        pool.Run(workers, f);
        for (int w = 0; w < 5; ++w)
            EXPECT_EQ(calls[w].load(), w < std::min(workers, 5) ? 1 : 0)
                << "workers=" << workers << " w=" << w;
    }
}
