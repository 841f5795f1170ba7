#include "rendering/Raster.h"
#include "rendering/ViewerDraw.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>

using namespace orvel;

namespace {

// A stored cloud in the ball of radius 1e11 m, velocities up to a third of light speed.
ModSCR ViewerCloud(int n) {
    ModSCR m;
    std::mt19937_64 rng(11);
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
