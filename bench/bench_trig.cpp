// The core's own sine, cosine, arctangent and hypot beside the C library's, in nanoseconds
// per call on the arguments the cloud and the view pass, and the generation of a new cloud.
#include "numerics/Trig.h"
#include "simulation/Cloud.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace orvel;

namespace {

// Arguments as the cloud passes them: azimuths in [0, 2 pi) and latitudes' tangents.
const std::vector<double>& Arguments() {
    static const std::vector<double> args = [] {
        std::mt19937_64 rng(11);
        std::vector<double> v(4096);
        for (std::size_t i = 0; i < v.size(); ++i) {
            const double u = UniformUnit(rng);
            v[i] = i % 2 ? 2 * u * 3.141592653589793 : (u * 1.998 - 0.999) * 20;
        }
        return v;
    }();
    return args;
}

template <double (*F)(double)> void BM_Function(benchmark::State& state) {
    const std::vector<double>& args = Arguments();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(F(args[i]));
        i = (i + 1) % args.size();
    }
}

double LibSin(double x) {
    return std::sin(x);
}
double LibCos(double x) {
    return std::cos(x);
}
double LibAtan(double x) {
    return std::atan(x);
}
double LibHypot(double x) {
    return std::hypot(1.0, x);
}
double OwnHypot(double x) {
    return numerics::Hypot(1.0, x);
}

void BM_GenerateCloud(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        ModSCR m;
        m.Mass = 5e25;
        m.Extent = 1e11;
        std::mt19937_64 rng(3);
        GenerateCloud(m, n, 1, rng);
        benchmark::DoNotOptimize(m.Objects.data());
    }
}

} // namespace

BENCHMARK(BM_Function<numerics::Sin>)->Name("BM_Sin/own");
BENCHMARK(BM_Function<LibSin>)->Name("BM_Sin/library");
BENCHMARK(BM_Function<numerics::Cos>)->Name("BM_Cos/own");
BENCHMARK(BM_Function<LibCos>)->Name("BM_Cos/library");
BENCHMARK(BM_Function<numerics::Atan>)->Name("BM_Atan/own");
BENCHMARK(BM_Function<LibAtan>)->Name("BM_Atan/library");
BENCHMARK(BM_Function<OwnHypot>)->Name("BM_Hypot/own");
BENCHMARK(BM_Function<LibHypot>)->Name("BM_Hypot/library");
BENCHMARK(BM_GenerateCloud)->Arg(32767)->Unit(benchmark::kMillisecond);
