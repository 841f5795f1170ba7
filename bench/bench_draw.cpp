#include "rendering/DrawPass.h"
#include "rendering/Raster.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

using namespace orvel;

namespace {

// A cloud filling the ball of radius 1e11 m with velocities up to a third of light speed.
ModSCR DrawCloud(int n) {
    ModSCR m;
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> u(-1, 1);
    m.Objects.resize(static_cast<std::size_t>(n));
    for (ObjectRecord& o : m.Objects) {
        do {
            o.X = u(rng), o.Y = u(rng), o.Z = u(rng);
        } while (o.X * o.X + o.Y * o.Y + o.Z * o.Z > 1);
        o.X *= 1e11, o.Y *= 1e11, o.Z *= 1e11;
        o.VX = u(rng) * 1e8, o.VY = u(rng) * 1e8, o.VZ = u(rng) * 1e8;
    }
    m.ObjectCount = static_cast<std::int16_t>(n);
    m.Extent = 1e11;
    m.Theta = 0.3;
    m.Phi = 0.2;
    return m;
}

void DrawInto1080p(benchmark::State& state, bool lines) {
    const int W = 1920, H = 1080;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * H, 0xff000000u);
    RasterSurface surface(Raster{pixels.data(), W, H, W});
    ModSCR m = DrawCloud(static_cast<int>(state.range(0)));
    m.VelocityLines = lines;
    for (auto _ : state) {
        DrawPass(m, surface);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_DrawPassPoints(benchmark::State& state) {
    DrawInto1080p(state, false);
}
void BM_DrawPassLines(benchmark::State& state) {
    DrawInto1080p(state, true);
}

void BM_ClearRaster1080p(benchmark::State& state) {
    const int W = 1920, H = 1080;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * H);
    const Raster r{pixels.data(), W, H, W};
    for (auto _ : state) {
        RasterClear(r);
        benchmark::ClobberMemory();
    }
}

} // namespace

BENCHMARK(BM_DrawPassPoints)->Arg(4096)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPassLines)->Arg(4096)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearRaster1080p)->Unit(benchmark::kMicrosecond);
