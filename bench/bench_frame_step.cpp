#include "DividerLimit.h"
#include "simulation/Cloud.h"
#include "simulation/FastPhysics.h"
#include "simulation/Physics.h"
#include "simulation/WorkerPool.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <random>
#include <vector>

namespace {

using namespace orvel;

// A cloud as a run generates it, with the default mass and time step; the radius is
// large enough that the cloud stays finite and well spread over the measured frames.
ModSCR Cloud(int n) {
    ModSCR m;
    m.TimeStep = 1;
    m.Mass = 5e25;
    m.Extent = 1e9;
    std::mt19937_64 rng(20240601);
    GenerateCloud(m, n, 1, rng);
    return m;
}

// Frames before the timed ones; for the shipped engine on several threads, enough for it
// to have timed both of its paths.
constexpr int kWarmFrames = 2;
constexpr int kChoosingFrames = 20;

// Passes are timed in windows of at least this long, each followed by as long a measure of
// the divide unit's rate (at most kMostLimitSeconds); their ratio pairs a window with the
// load the host had just then.
constexpr double kWindowSeconds = 0.002;
constexpr double kMostLimitSeconds = 0.02;

struct Rates {
    double pairsPerSecond; // of all timed frames
    double overDivider;    // the median window's rate over the divide unit's rate just after
};

// pullsOnly: the engine's summed pulls alone (FastPhysics::SumPulls), without the velocity
// update and the position pass around them.
Rates Run(benchmark::State& state, PhysicsEngine& engine, bool pullsOnly = false) {
    bench::UseTargetFromEnvironment();
    const auto n = static_cast<int>(state.range(0));
    const double pairsPerFrame = static_cast<double>(n) * n;
    ModSCR m = Cloud(n);
    engine.Prepare(m);
    std::vector<double> ratios;
    double window = 0, windowPairs = 0, seconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (pullsOnly)
            static_cast<FastPhysics&>(engine).SumPulls(m);
        else
            StepPhysics(m, engine);
        benchmark::DoNotOptimize(m.Objects.data());
        benchmark::ClobberMemory();
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        seconds += took;
        window += took;
        windowPairs += pairsPerFrame;
        if (window >= kWindowSeconds) {
            state.PauseTiming();
            const double unit = bench::DividerRateNow(std::min(window, kMostLimitSeconds));
            ratios.push_back(windowPairs / window / unit);
            window = windowPairs = 0;
            state.ResumeTiming();
        }
    }
    if (ratios.empty() && window > 0)
        ratios.push_back(windowPairs / window / bench::DividerRateNow(window));
    const double pairs = pairsPerFrame * static_cast<double>(state.iterations());
    state.counters["pairs_per_s"] = benchmark::Counter(pairs, benchmark::Counter::kIsRate);
    std::nth_element(ratios.begin(),
                     ratios.begin() + static_cast<std::ptrdiff_t>(ratios.size() / 2), ratios.end());
    return {pairs / seconds, ratios.empty() ? 0 : ratios[ratios.size() / 2]};
}

void RunFast(benchmark::State& state, PullPath path, bool pullsOnly = false) {
    bench::UseTargetFromEnvironment();
    FastPhysics engine(static_cast<int>(state.range(1)), path);
    const int n = static_cast<int>(state.range(0));
    // A run's frames follow one another: the timed ones come after a few that touch the
    // buffers and wake the threads. Best on several threads also times both paths during
    // its first frames (the other one is first tried after 16) and keeps the faster; the
    // label is the path it has then chosen.
    const bool choosing = path == PullPath::Best && engine.WorkersFor(n) > 1;
    ModSCR warm = Cloud(n);
    engine.Prepare(warm);
    for (int f = 0; f < (choosing ? kChoosingFrames : kWarmFrames); ++f) StepPhysics(warm, engine);
    const char* taken = engine.PathFor(n) == PullPath::Symmetric ? " symmetric" : " ordered";
    state.SetLabel(FastKernelTargetName() + " x" + std::to_string(engine.WorkersFor(n)) + taken);
    const Rates rates = Run(state, engine, pullsOnly);
    // The pass's rate as a share of what the divide units of the threads it used allow
    // (measured on this thread, right after each window of passes): a pair of the symmetric
    // pass serves two ordered pairs with one pair's divisions.
    const double units =
        engine.WorkersFor(n) * (engine.PathFor(n) == PullPath::Symmetric ? 2.0 : 1.0);
    state.counters["of_limit"] = rates.overDivider / units;
}

// The shipped engine; the second argument is the thread count (0: all hardware threads).
void BM_FrameStep(benchmark::State& state) {
    RunFast(state, PullPath::Best);
}

// Each of its two paths on its own, for the gain of one over the other in the same run.
void BM_FrameStepOrdered(benchmark::State& state) {
    RunFast(state, PullPath::Ordered);
}

void BM_FrameStepSymmetric(benchmark::State& state) {
    RunFast(state, PullPath::Symmetric);
}

// The pulls of each path alone: a frame step also updates every velocity one object at a
// time (hyperbolic functions of the C library, a few percent of a frame at 4096 objects),
// which the pull kernels cannot speed up.
void BM_PullsOrdered(benchmark::State& state) {
    RunFast(state, PullPath::Ordered, true);
}

void BM_PullsSymmetric(benchmark::State& state) {
    RunFast(state, PullPath::Symmetric, true);
}

// The divide unit's own limit on the target the kernels take (ORVEL_SIMD_TARGET chooses
// one), in ordered pairs per second of one thread; the passes above give their rate as a
// share of it (of_limit).
void BM_DividerLimit(benchmark::State& state) {
    bench::UseTargetFromEnvironment();
    double best = 0;
    for (auto _ : state) best = std::max(best, bench::DividerLimitPairsPerSecond(0.05));
    state.counters["pairs_per_s"] = best;
    state.SetLabel(FastKernelTargetName());
}

void BM_FrameStepLiteral(benchmark::State& state) {
    LiteralPhysics engine;
    state.SetLabel("scalar x1");
    Run(state, engine);
}

// Separate one-thread engines side by side, one per benchmark thread, each with its own
// cloud: they share nothing, so with all threads, pairs_per_s over that of one thread is how
// many cores' worth of the frame step's work the machine gives just then. On a shared host
// that can be fewer than its processors (two of them on one physical core share its divide
// unit), and the all-thread figures above fall with it.
void BM_SeparateEngines(benchmark::State& state) {
    FastPhysics engine(1, PullPath::Best);
    Run(state, engine);
}

// The shipped engine on all threads beside both of its paths forced, a pass of each in turn
// for range(1) passes, each engine with a cloud of its own: the median pass of the shipped
// engine, with its tries of the slower path, over that of the faster forced path
// (shipped_over_best) says what its choice costs on the host as it is just then.
void BM_PathChoice(benchmark::State& state) {
    bench::UseTargetFromEnvironment();
    const int n = static_cast<int>(state.range(0));
    const auto passes = static_cast<std::size_t>(state.range(1));
    FastPhysics shipped(0), ordered(0, PullPath::Ordered), symmetric(0, PullPath::Symmetric);
    PhysicsEngine* const engines[3] = {&shipped, &ordered, &symmetric};
    std::vector<ModSCR> clouds(3, Cloud(n));
    std::vector<double> seconds[3];
    std::size_t symmetricPasses = 0;
    for (auto _ : state) {
        for (int e = 0; e < 3; ++e) {
            engines[e]->Prepare(clouds[static_cast<std::size_t>(e)]);
            seconds[e].clear();
        }
        symmetricPasses = 0;
        for (std::size_t k = 0; k < passes; ++k)
            for (int e = 0; e < 3; ++e) {
                if (e == 0 && shipped.PathFor(n) == PullPath::Symmetric) ++symmetricPasses;
                const auto start = std::chrono::steady_clock::now();
                StepPhysics(clouds[static_cast<std::size_t>(e)], *engines[e]);
                seconds[e].push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count());
            }
    }
    auto median = [](std::vector<double> v) {
        std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double m[3] = {median(seconds[0]), median(seconds[1]), median(seconds[2])};
    state.counters["shipped_ms"] = 1e3 * m[0];
    state.counters["ordered_ms"] = 1e3 * m[1];
    state.counters["symmetric_ms"] = 1e3 * m[2];
    state.counters["shipped_over_best"] = m[0] / std::min(m[1], m[2]);
    state.counters["symmetric_share"] =
        static_cast<double>(symmetricPasses) / static_cast<double>(passes);
    state.SetLabel(FastKernelTargetName() + " x" + std::to_string(shipped.WorkersFor(n)));
}

// Threaded: also on 2, 4 and 8 threads and on all of them (0), for the share of the limit
// that several threads reach (of_limit counts the workers the engine chose, in the label).
void Sizes(benchmark::internal::Benchmark* b, bool threaded) {
    for (int n : {100, 256, 1024, 4096, 16383, 32767}) {
        b->Args({n, 1});
        if (!threaded) continue;
        for (int threads : {2, 4, 8})
            if (threads <= WorkerPool::HardwareThreads()) b->Args({n, threads});
        b->Args({n, 0});
    }
}

} // namespace

// Real time: the work of all threads ends when the step returns. A single iteration is
// enough at the largest counts (seconds per step for the literal loop).
BENCHMARK(BM_DividerLimit)->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStep)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStepOrdered)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameStepSymmetric)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, true); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullsOrdered)
    ->Args({4096, 1})
    ->Args({32767, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PullsSymmetric)
    ->Args({4096, 1})
    ->Args({32767, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeparateEngines)
    ->Arg(4096)
    ->Threads(1)
    ->Threads(WorkerPool::HardwareThreads())
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PathChoice)
    ->Args({4096, 600})
    ->Args({16383, 300})
    ->Args({32767, 200})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK(BM_FrameStepLiteral)
    ->Apply([](benchmark::internal::Benchmark* b) { Sizes(b, false); })
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.2);
