#include "rendering/Raster.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <vector>

using namespace orvel;

namespace {

constexpr float kFNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kFInf = std::numeric_limits<float>::infinity();
constexpr float kFMax = std::numeric_limits<float>::max();
constexpr std::uint32_t Guard = 0xdeadbeefu, Black = 0xff000000u, Ink = 0xffffffffu;

// A W x H raster inside a larger buffer with a guard border of G pixels, so that a write
// outside the raster shows as a changed guard pixel.
struct Fixture {
    static constexpr int G = 4;
    int W, H;
    std::vector<std::uint32_t> mem;
    Raster r;
    Fixture(int w, int h) : W(w), H(h), mem((w + 2 * G) * (h + 2 * G), Guard) {
        r = {mem.data() + G * (W + 2 * G) + G, W, H, W + 2 * G};
        RasterClear(r);
    }
    std::uint32_t At(int x, int y) const { return r.pixels[y * r.stride + x]; }
    bool GuardIntact() const {
        for (int y = -G; y < H + G; ++y)
            for (int x = -G; x < W + G; ++x) {
                const bool inside = x >= 0 && x < W && y >= 0 && y < H;
                if (!inside && r.pixels[y * r.stride + x] != Guard) return false;
            }
        return true;
    }
    std::vector<std::pair<int, int>> Inked() const {
        std::vector<std::pair<int, int>> out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (At(x, y) != Black) out.emplace_back(x, y);
        return out;
    }
};

} // namespace

TEST(Raster, ClearFillsOnlyTheRaster) {
    Fixture f(5, 3);
    for (int y = 0; y < f.H; ++y)
        for (int x = 0; x < f.W; ++x) EXPECT_EQ(f.At(x, y), Black);
    EXPECT_TRUE(f.GuardIntact());
    EXPECT_EQ(PackColour({0x12, 0x34, 0x56}), 0xff123456u);
}

TEST(Raster, PointLandsInThePixelThatContainsIt) {
    struct Case {
        float x, y;
        int px, py; // -1: nothing drawn
    } cases[] = {
        {-1, -1, 0, 0},     {0, 0, 4, 2},          {1, 1, 7, 3}, // the far edges are the last pixel
        {-0.76f, -1, 0, 0}, {-0.75f, -0.5f, 1, 1}, {0.999f, 0.999f, 7, 3}, {0.49f, -0.01f, 5, 1},
        {1.01f, 0, -1, -1}, {0, -1.01f, -1, -1},   {kFNaN, 0, -1, -1},     {0, kFNaN, -1, -1},
        {kFInf, 0, -1, -1}, {-kFInf, 0, -1, -1},   {kFMax, kFMax, -1, -1}, {-kFMax, 0, -1, -1},
    };
    for (const auto& k : cases) {
        for (bool batched : {false, true}) {
            Fixture f(8, 4);
            if (batched) {
                const PointItem item{k.x, k.y, Ink};
                RasterDrawPoints(f.r, std::span(&item, 1));
            } else {
                RasterSetPixel(f.r, k.x, k.y, Ink);
            }
            const auto inked = f.Inked();
            if (k.px < 0) {
                EXPECT_TRUE(inked.empty()) << k.x << "," << k.y;
            } else {
                ASSERT_EQ(inked.size(), 1u) << k.x << "," << k.y;
                EXPECT_EQ(inked[0], std::make_pair(k.px, k.py)) << k.x << "," << k.y;
            }
            EXPECT_TRUE(f.GuardIntact());
        }
    }
}

TEST(Raster, PointsOfTheUnitCircleStayInTheInscribedEllipse) {
    Fixture f(1280, 800);
    for (int i = 0; i < 20000; ++i) {
        const double a = i * (2 * std::numbers::pi / 20000);
        RasterSetPixel(f.r, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), Ink);
    }
    // Every inked pixel must touch the ellipse's closed interior: its nearest point to the
    // centre lies within the ellipse.
    const double hw = f.W / 2.0, hh = f.H / 2.0;
    for (auto [x, y] : f.Inked()) {
        const double nx = std::clamp(hw, double(x), double(x + 1)) / hw - 1;
        const double ny = std::clamp(hh, double(y), double(y + 1)) / hh - 1;
        EXPECT_LE(nx * nx + ny * ny, 1.0 + 1e-6) << x << "," << y;
    }
    EXPECT_EQ(f.At(0, 400), Ink);    // leftmost
    EXPECT_EQ(f.At(1279, 400), Ink); // rightmost, x = 1 exactly
    EXPECT_EQ(f.At(640, 0), Ink);
    EXPECT_TRUE(f.GuardIntact());
}

TEST(Raster, LinesAreCutAtTheEdgeAndIncludeBothEnds) {
    // 16 x 16 pixels: window x = -1 + px / 8.
    struct Case {
        const char* what;
        float x1, y1, x2, y2;
        std::vector<std::pair<int, int>> expect; // empty: the diagonal check below
        int count;                               // pixels inked
    } cases[] = {
        {"zero length", 0, 0, 0, 0, {{8, 8}}, 1},
        {"across the row", -1, 0, 1, 0, {}, 16},
        {"beyond both edges", -3, 0, 5, 0, {}, 16},
        {"from the largest floats", -kFMax, 0, kFMax, 0, {}, 16},
        {"to far out", 0, 0, 1e30f, 0, {}, 8},
        {"down the last column", 1, -1, 1, 1, {}, 16},
        {"diagonal beyond corners", -2, -2, 2, 2, {}, 16},
        {"outside", 1.5f, -3, 3, 2, {}, 0},
        {"outside, large", 1e30f, 1e30f, 2e30f, -1e30f, {}, 0},
        {"NaN end", 0, 0, kFNaN, 0.5f, {}, 0},
        {"NaN start", kFNaN, kFNaN, 0, 0, {}, 0},
        {"infinite end", 0, 0, kFInf, 0, {}, 0},
        {"infinite start", -kFInf, 0, 0.5f, 0.5f, {}, 0},
    };
    for (const auto& k : cases) {
        for (bool batched : {false, true}) {
            Fixture f(16, 16);
            if (batched) {
                const LineItem item{k.x1, k.y1, k.x2, k.y2, Ink};
                RasterDrawLines(f.r, std::span(&item, 1));
            } else {
                RasterDrawLine(f.r, k.x1, k.y1, k.x2, k.y2, Ink);
            }
            const auto inked = f.Inked();
            EXPECT_TRUE(f.GuardIntact()) << k.what;
            EXPECT_EQ(int(inked.size()), k.count) << k.what;
            if (!k.expect.empty()) {
                EXPECT_EQ(inked, k.expect) << k.what;
            }
        }
    }
    Fixture f(16, 16);
    RasterDrawLine(f.r, -2, -2, 2, 2, Ink);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f.At(i, i), Ink) << i;
    Fixture g(16, 16);
    RasterDrawLine(g.r, 0, 0, 1e30f, 0, Ink);
    for (int x = 8; x < 16; ++x) EXPECT_EQ(g.At(x, 8), Ink) << x;
    Fixture h(16, 16);
    RasterDrawLine(h.r, 1, -1, 1, 1, Ink);
    for (int y = 0; y < 16; ++y) EXPECT_EQ(h.At(15, y), Ink) << y;
}

TEST(Raster, RandomLinesNeverLeaveTheBuffer) {
    Fixture f(37, 23);
    std::uint32_t s = 12345;
    auto next = [&] {
        s = s * 1664525u + 1013904223u;
        const float u = static_cast<float>(s >> 8) / 16777216.0f; // 0..1
        const float scale[] = {1.2f, 3, 1e6f, 1e35f};
        return (2 * u - 1) * scale[s & 3];
    };
    for (int i = 0; i < 5000; ++i) {
        const float a = next(), b = next(), c = next(), d = next();
        RasterDrawLine(f.r, a, b, c, d, Ink);
    }
    EXPECT_TRUE(f.GuardIntact());
}
