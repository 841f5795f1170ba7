// exp and ln of the frame step, the project's correctly rounded ones against the C library's,
// on the arguments the velocity law gives them: ns per call over a row of independent inputs.
#include "numerics/ExpLog.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

enum Domain { Uniform, Small }; // rapidities uniform in [-350, 350], or slow bodies' (every scale)

// exp arguments 2x; ln arguments |(x + 1)/(1 - x)| for x = u/s in (-1, 1).
std::vector<double> Arguments(bool forExp, Domain d) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> scale(4, 40);
    std::vector<double> v(4096);
    for (double& x : v) {
        const double r = d == Uniform ? unit(rng) : std::ldexp(unit(rng), -scale(rng));
        x = forExp ? 2 * 350 * r : std::fabs((r + 1) / (1 - r));
    }
    return v;
}

template <double (*F)(double)> void Run(benchmark::State& state, bool forExp) {
    const auto args = Arguments(forExp, static_cast<Domain>(state.range(0)));
    for (auto _ : state)
        for (double x : args) benchmark::DoNotOptimize(F(x));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * args.size()));
    state.SetLabel(state.range(0) == Uniform ? "uniform" : "small");
}

double OwnExp(double x) {
    return orvel::numerics::Exp(x);
}
double OwnLog(double x) {
    return orvel::numerics::Log(x);
}
double LibExp(double x) {
    return std::exp(x);
}
double LibLog(double x) {
    return std::log(x);
}

void BM_ExpOwn(benchmark::State& s) {
    Run<OwnExp>(s, true);
}
void BM_ExpLibrary(benchmark::State& s) {
    Run<LibExp>(s, true);
}
void BM_LogOwn(benchmark::State& s) {
    Run<OwnLog>(s, false);
}
void BM_LogLibrary(benchmark::State& s) {
    Run<LibLog>(s, false);
}

} // namespace

// items_per_second is calls per second; the time per iteration covers 4096 calls.
BENCHMARK(BM_ExpOwn)->Arg(Uniform)->Arg(Small);
BENCHMARK(BM_ExpLibrary)->Arg(Uniform)->Arg(Small);
BENCHMARK(BM_LogOwn)->Arg(Uniform)->Arg(Small);
BENCHMARK(BM_LogLibrary)->Arg(Uniform)->Arg(Small);
