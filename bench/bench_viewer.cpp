#include "BenchCloud.h"
#include "rendering/Raster.h"
#include "rendering/ViewerDraw.h"
#include "simulation/Physics.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace orvel;

namespace {

// A stored cloud in the ball of radius 1e11 m.
ModSCR ViewerCloud(int n) {
    ModSCR m = BallCloud(n, 11);
    m.Extent = LargestDistance(m);
    m.Theta = 3;
    m.Phi = 0.4;
    return m;
}

// One redraw of a drag step in a maximised 1920 x 1080 viewer at 96 dpi (28800 x 16200
// twips): the angles with the drag's increments and their labels, then the whole drawing.
void ViewerRedraw(benchmark::State& state, bool lines) {
    const int W = 1920, H = 1080;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(W) * H, 0xff000000u);
    RasterSurface surface(Raster{pixels.data(), W, H, W});
    ModSCR m = ViewerCloud(static_cast<int>(state.range(0)));
    m.VelocityLines = lines;
    double step = 0;
    for (auto _ : state) {
        step += 0.01;
        const ViewerAngles a = ViewerAnglesFor(m.Theta, m.Phi, step, step / 2);
        benchmark::DoNotOptimize(a.thetaLabel.data());
        DrawViewerView(m, a.theta, a.phi, W * 15.0, H * 15.0, surface);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ViewerRedrawPoints(benchmark::State& state) {
    ViewerRedraw(state, false);
}
void BM_ViewerRedrawLines(benchmark::State& state) {
    ViewerRedraw(state, true);
}

} // namespace

BENCHMARK(BM_ViewerRedrawPoints)->Arg(32767)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerRedrawLines)->Arg(32767)->Unit(benchmark::kMicrosecond);
