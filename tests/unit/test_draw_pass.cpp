#include "rendering/DrawPass.h"
#include "run/FrameStep.h"
#include "rendering/Raster.h"
#include "simulation/Physics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

using namespace orvel;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr Colour White{255, 255, 255};

struct Call {
    enum Kind { Clear, Pixel, Line, Labels, Present } kind;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Colour c{};
    std::string counter{}, extent{};
};

// Records every call in order; only the one-at-a-time operations are overridden, so batches
// arrive through the surface's defaults.
class RecordingSurface : public DrawSurface {
public:
    std::vector<Call> calls;
    void Clear() override { calls.push_back({Call::Clear}); }
    void SetPixel(float x, float y, Colour c) override {
        calls.push_back({Call::Pixel, x, y, 0, 0, c});
    }
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override {
        calls.push_back({Call::Line, x1, y1, x2, y2, c});
    }
    void SetLabels(const std::string& a, const std::string& b) override {
        calls.push_back({Call::Labels, 0, 0, 0, 0, {}, a, b});
    }
    void Present() override { calls.push_back({Call::Present}); }
    std::vector<Call> Of(Call::Kind k) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.kind == k) out.push_back(c);
        return out;
    }
};

ModSCR Cloud(std::vector<ObjectRecord> objects, double extent) {
    ModSCR m;
    m.Objects = std::move(objects);
    m.ObjectCount = static_cast<std::int16_t>(m.Objects.size());
    m.Extent = extent;
    return m;
}

constexpr double E = 1e11; // sqrt(E * E) is exactly E

} // namespace

TEST(DrawPass, DrawsPointsOrLinesInIndexOrder) {
    // Seen along +X: screen x is Y / E, screen y is Z / E.
    const std::vector<ObjectRecord> objects = {
        {0, 0.5 * E, 0, 1.5e8, 0, 0},    // receding
        {0, 0, -0.25 * E, -1.5e8, 0, 0}, // approaching
        {E, 0, 0.75 * E, 0, 0, 3e8},     // across the line of sight, on the viewing axis
        {0, -E, 0, 0, 1.5e8, 0},         // at the largest distance, moving right
    };
    const Colour colours[] = {{255, 128, 128}, {128, 128, 255}, White, White};
    const float xs[] = {0.5f, 0, 0, -1}, ys[] = {0, -0.25f, 0.75f, 0};

    for (bool lines : {false, true}) {
        ModSCR m = Cloud(objects, E);
        m.VelocityLines = lines;
        RecordingSurface s;
        DrawPass(m, s);
        ASSERT_EQ(s.calls.size(), objects.size()) << lines;
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const Call& c = s.calls[i];
            EXPECT_EQ(c.kind, lines ? Call::Line : Call::Pixel) << i;
            EXPECT_EQ(c.x1, xs[i]) << i;
            EXPECT_EQ(c.y1, ys[i]) << i;
            EXPECT_EQ(c.c, colours[i]) << i;
        }
    }
}

TEST(DrawPass, VelocityLinesAreAFifthOfTheSpeedInLightSpeeds) {
    ModSCR m = Cloud({{0, 0, 0, 0, 1.5e8, 0},    // across: 0.1 to the right
                      {0, 0, 0, 1.5e8, 0, 0},    // along the line of sight: length 0
                      {0, 0, 0, 0, 0, -3e8},     // light speed upward: 0.2
                      {0, 0.5 * E, 0, 0, 0, 0}}, // at rest: length 0
                     E);
    m.VelocityLines = true;
    RecordingSurface s;
    DrawPass(m, s);
    const auto lines = s.Of(Call::Line);
    ASSERT_EQ(lines.size(), 4u);
    struct Expect {
        float x1, y1, x2, y2;
        Colour c;
    } expect[] = {
        {0, 0, 0.1f, 0, White},
        {0, 0, 0, 0, {255, 128, 128}},
        {0, 0, 0, -0.2f, White},
        {0.5f, 0, 0.5f, 0, White},
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].x1, expect[i].x1) << i;
        EXPECT_EQ(lines[i].y1, expect[i].y1) << i;
        EXPECT_FLOAT_EQ(lines[i].x2, expect[i].x2) << i;
        EXPECT_FLOAT_EQ(lines[i].y2, expect[i].y2) << i;
        EXPECT_EQ(lines[i].c, expect[i].c) << i;
    }
}

TEST(DrawPass, AutoRotationTurnsByAFifthRadianPerCompletedFrame) {
    // Mass 0 and no time step: nothing moves, Extent stays E, only the view turns.
    ModSCR m = Cloud({{0, E, 0, 0, 0, 0}, {E, 0, 0, 0, 0, 0}}, E);
    m.RotateView = true;
    m.Theta = 1.25; // what the settings held; the rotation ignores it
    m.Phi = 0.5;
    LiteralPhysics physics;
    RecordingSurface s;
    for (int frame = 1; frame <= 11; ++frame) {
        s.calls.clear();
        StepFrame(m, physics, s, NumberLocale{"."});
        const double theta = (frame - 1) / 5.0;
        const auto px = s.Of(Call::Pixel);
        ASSERT_EQ(px.size(), 2u);
        // At Theta the first object is at cos(Theta) to the right, the second at -sin(Theta).
        EXPECT_FLOAT_EQ(px[0].x1, static_cast<float>(std::cos(theta))) << frame;
        EXPECT_FLOAT_EQ(px[1].x1, static_cast<float>(-std::sin(theta))) << frame;
        EXPECT_EQ(px[0].y1, 0) << frame;
        EXPECT_EQ(m.Phi, 0);
        if (frame == 1) {
            EXPECT_EQ(m.Theta, 0);
        }
    }
    EXPECT_EQ(m.Theta, 2);
    EXPECT_EQ(m.FrameCounter, 11);
}

TEST(DrawPass, WithoutRotationTheSettingsAnglesStay) {
    ModSCR m = Cloud({{0, 0, 0, 0, 0, 0}}, E);
    m.Theta = 1.25;
    m.Phi = -0.5;
    m.FrameCounter = 40;
    RecordingSurface s;
    DrawPass(m, s);
    EXPECT_EQ(m.Theta, 1.25);
    EXPECT_EQ(m.Phi, -0.5);
}

TEST(StepFrame, ClearsDrawsThenLabelsEveryFrame) {
    struct Case {
        std::vector<ObjectRecord> objects;
        NumberLocale loc;
        const char* extent;
    } cases[] = {
        {{{1.5e11, 0, 0, 0, 0, 0}, {0, 1e11, 0, 0, 0, 0}}, {"."}, "1.500E+11"},
        {{{1.5e11, 0, 0, 0, 0, 0}, {0, 1e11, 0, 0, 0, 0}}, {","}, "1,500E+11"},
        {{}, {"."}, "0.000E+00"},
    };
    for (const auto& k : cases) {
        ModSCR m = Cloud(k.objects, 7);
        m.Mass = 0;
        m.TimeStep = 0;
        LiteralPhysics physics;
        RecordingSurface s;
        const int frames = 3;
        for (int n = 1; n <= frames; ++n) {
            s.calls.clear();
            StepFrame(m, physics, s, k.loc);
            const std::size_t drawn = k.objects.size();
            ASSERT_EQ(s.calls.size(), drawn + 3);
            EXPECT_EQ(s.calls.front().kind, Call::Clear);
            for (std::size_t i = 1; i <= drawn; ++i) EXPECT_EQ(s.calls[i].kind, Call::Pixel);
            EXPECT_EQ(s.calls[drawn + 1].kind, Call::Labels);
            EXPECT_EQ(s.calls[drawn + 1].counter, std::to_string(n));
            EXPECT_EQ(s.calls[drawn + 1].extent, k.extent);
            EXPECT_EQ(s.calls.back().kind, Call::Present);
        }
        EXPECT_EQ(m.FrameCounter, frames);
    }
}

TEST(DrawPass, ManyObjectsArriveInOrderAcrossBatches) {
    std::vector<ObjectRecord> objects;
    const int n = 1500; // several batches
    for (int i = 0; i < n; ++i) objects.push_back({0, E * (i / double(n)), 0, 0, 0, 0});
    for (bool lines : {false, true}) {
        ModSCR m = Cloud(objects, E);
        m.VelocityLines = lines;
        RecordingSurface s;
        DrawPass(m, s);
        ASSERT_EQ(s.calls.size(), std::size_t(n));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(s.calls[i].x1, static_cast<float>(i / double(n))) << i << " " << lines;
    }
}

// Through a real raster: bodies without a finite position or velocity leave no pixel, and
// where two bodies share a pixel the later one's colour stays.
TEST(DrawPass, NonFiniteBodiesDrawNothingAndLaterBodiesWin) {
    const int W = 64, H = 32;
    std::vector<std::uint32_t> px(W * H);
    const Raster r{px.data(), W, H, W};
    RasterSurface surface(r);
    for (bool lines : {false, true}) {
        ModSCR m = Cloud({{0, 0, 0, 1.5e8, 0, 0},
                          {0, 0, 0, -1.5e8, 0, 0}, // same pixel, later: blue stays
                          {kNaN, 0, 0, 0, 0, 0},
                          {0, kNaN, kNaN, 0, 0, 0},
                          {0, kInf, 0, 0, 0, 0},
                          {0, 0.5 * E, 0, 0, kNaN, 0},
                          {0, -0.5 * E, 0, kNaN, 0, 0}},
                         E);
        m.VelocityLines = lines;
        surface.Clear();
        DrawPass(m, surface);
        int coloured = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const std::uint32_t v = px[y * W + x];
                if (v == 0xff000000u) continue;
                ++coloured;
                if (x == W / 2 && y == H / 2) {
                    EXPECT_EQ(v, PackColour({128, 128, 255})) << lines;
                } else if (!lines && y == H / 2 && (x == W * 3 / 4 || x == W / 4)) {
                    // A position without a finite velocity is still a point, in white.
                    EXPECT_EQ(v, PackColour(White));
                } else {
                    ADD_FAILURE() << "pixel " << x << "," << y << " lines " << lines;
                }
            }
        EXPECT_EQ(coloured, lines ? 1 : 3) << lines;
    }
}

TEST(DrawPass, ZeroExtentDrawsEveryBodyAtTheCentre) {
    ModSCR m = Cloud({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 1.5e8, 0, 0}}, 0);
    RecordingSurface s;
    DrawPass(m, s);
    ASSERT_EQ(s.calls.size(), 2u);
    for (const Call& c : s.calls) {
        EXPECT_EQ(c.x1, 0);
        EXPECT_EQ(c.y1, 0);
    }
}

TEST(NarrowToFloat, SaturatesInsteadOfLeavingTheFloatRange) {
    constexpr float fmax = std::numeric_limits<float>::max();
    EXPECT_EQ(NarrowToFloat(1e300), fmax);
    EXPECT_EQ(NarrowToFloat(-1e300), -fmax);
    EXPECT_EQ(NarrowToFloat(0.1), 0.1f);
    EXPECT_TRUE(std::isinf(NarrowToFloat(kInf)));
    EXPECT_TRUE(std::isnan(NarrowToFloat(kNaN)));
}
