/*
 * Times DrawPass and RasterClear on a 1920 x 1080 pixel buffer in memory. The point and line
 * benchmarks share one body, which builds a seeded cloud and its surface before the timed loop,
 * then draws the same ModSCR in each iteration.
 */
#include "BenchCloud.h"
#include "rendering/DrawPass.h"
#include "rendering/Raster.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

using namespace orvel;

namespace {

// A cloud filling the ball of radius 1e11 m, seen from an oblique direction.
ModSCR DrawCloud(int n) {
    ModSCR m = BallCloud(n, 42);
    m.Extent = 1e11;
    m.Theta = 0.3;
    m.Phi = 0.2;
    return m;
}

void DrawInto1080p(benchmark::State& state, bool lines) {
    const int W = 1920, H = 1080;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * H, 0xff000000u);
    // The raster keeps a bare pointer into pixels, so the vector must not be resized from here on;
    // the last W is the row stride in pixels.
    RasterSurface surface(Raster{pixels.data(), W, H, W});
    ModSCR m = DrawCloud(static_cast<int>(state.range(0)));
    m.VelocityLines = lines;
    for (auto _ : state) {
        DrawPass(m, surface);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    // Counts objects, not frames: 4096 per pass at the smaller size.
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

// 32767 is the most that BallCloud's 16-bit ObjectCount can hold.
BENCHMARK(BM_DrawPassPoints)->Arg(4096)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawPassLines)->Arg(4096)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearRaster1080p)->Unit(benchmark::kMicrosecond);
