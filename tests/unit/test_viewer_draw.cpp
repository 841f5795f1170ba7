#include "rendering/ViewerDraw.h"

#include "rendering/View.h"
#include "simulation/Physics.h"

#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace orvel;

namespace {

const double kPi = 4 * std::atan(1.0);
const double kTwoPi = 8 * std::atan(1.0);
constexpr double kInf = std::numeric_limits<double>::infinity();

// Records the drawing in twips of a W x H drawing area.
class TwipRecorder : public DrawSurface {
public:
    TwipRecorder(double W, double H) : W_(W), H_(H) {}
    struct Mark {
        double x1, y1, x2, y2;
        Colour c;
    };
    int clears = 0;
    bool drewBeforeClear = false;
    std::vector<Mark> points, lines;

    void Clear() override { ++clears; }
    void SetPixel(float x, float y, Colour c) override {
        if (!clears) drewBeforeClear = true;
        points.push_back({X(x), Y(y), 0, 0, c});
    }
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override {
        if (!clears) drewBeforeClear = true;
        lines.push_back({X(x1), Y(y1), X(x2), Y(y2), c});
    }
    void SetLabels(const std::string&, const std::string&) override {}

private:
    double X(float u) const { return (static_cast<double>(u) + 1) * W_ / 2; }
    double Y(float u) const { return (static_cast<double>(u) + 1) * H_ / 2; }
    double W_, H_;
};

ModSCR Table(std::vector<ObjectRecord> objects) {
    ModSCR m;
    m.Objects = std::move(objects);
    m.ObjectCount = static_cast<std::int16_t>(m.Objects.size());
    m.Extent = LargestDistance(m);
    return m;
}

// The unit vectors of the view for the given angles: to the right, downward, into the screen.
struct Axes {
    double ex[3], ey[3], ez[3];
};
Axes AxesFor(double t, double p) {
    return {{-std::sin(t), std::cos(t), 0},
            {-std::cos(t) * std::sin(p), -std::sin(t) * std::sin(p), std::cos(p)},
            {std::cos(t) * std::cos(p), std::sin(t) * std::cos(p), std::sin(p)}};
}
ObjectRecord At(const double (&dir)[3], double r) {
    return {dir[0] * r, dir[1] * r, dir[2] * r, 0, 0, 0};
}

} // namespace

TEST(ViewerAngles, ReductionIsStrictAndByWholeTurns) {
    struct Case {
        double in, out;
    };
    const double justAbovePi = std::nextafter(kPi, 4.0);
    const Case cases[] = {
        {0, 0},
        {kPi, kPi},   // exactly pi stays
        {-kPi, -kPi}, // and so does -pi
        {justAbovePi, justAbovePi - kTwoPi},
        {4, 4 - kTwoPi},
        {-4, -4 + kTwoPi},
        {3 * kTwoPi + 1, ((3 * kTwoPi + 1) - kTwoPi - kTwoPi) - kTwoPi},
        {-2.5 - 1, -3.5 + kTwoPi},
    };
    for (const Case& c : cases) EXPECT_EQ(ReduceAngle(c.in), c.out) << c.in;
}

TEST(ViewerAngles, HugeAndNonFiniteAnglesReturn) {
    for (double t : {1e300, -1e300, 1e17, 12345.678 * kTwoPi}) {
        const double r = ReduceAngle(t);
        EXPECT_LE(r, kPi) << t;
        EXPECT_GE(r, -kPi) << t;
    }
    EXPECT_NEAR(ReduceAngle(1000 * kTwoPi + 0.25), 0.25, 1e-9);
    EXPECT_EQ(ReduceAngle(kInf), kInf);
    EXPECT_TRUE(std::isnan(ReduceAngle(std::nan(""))));
}

TEST(ViewerAngles, LabelsAreWholeDegrees) {
    struct Case {
        double degrees;
        const char* text;
    };
    const Case cases[] = {{0, "0°"},       {0.5, "1°"},     {-0.5, "-1°"},    {2.5, "3°"},
                          {-2.5, "-3°"},   {-0.4, "0°"},    {-0.0, "0°"},     {44.6, "45°"},
                          {179.6, "180°"}, {-180, "-180°"}, {-130.8, "-131°"}};
    for (const Case& c : cases) EXPECT_EQ(WholeDegreesLabel(c.degrees), c.text) << c.degrees;

    EXPECT_EQ(AngleLabel(kPi), "180°");
    EXPECT_EQ(AngleLabel(-kPi), "-180°");
    EXPECT_EQ(AngleLabel(std::atan(1.0)), "45°");
}

TEST(ViewerAngles, DrawingAnglesAddTheIncrementAndReduce) {
    const ViewerAngles a = ViewerAnglesFor(3, 0.5, 1, -0.25);
    EXPECT_EQ(a.theta, 4 - kTwoPi);
    EXPECT_EQ(a.phi, 0.25);
    EXPECT_EQ(a.thetaLabel, "-131°");
    EXPECT_EQ(a.phiLabel, "14°");
    const ViewerAngles b = ViewerAnglesFor(kPi, -kPi, 0, 0);
    EXPECT_EQ(b.thetaLabel, "180°");
    EXPECT_EQ(b.phiLabel, "-180°");
}

TEST(ViewerDrawing, EveryObjectLiesInTheInscribedEllipse) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    // The first record is the farthest; every other lies strictly closer.
    std::vector<ObjectRecord> objects{{3e12, -4e12, 12e12, 0, 0, 0}};
    for (int i = 0; i < 500; ++i) {
        ObjectRecord o{u(rng) * 7e12, u(rng) * 7e12, u(rng) * 7e12, u(rng) * 1e8, 0, 0};
        objects.push_back(o);
    }
    const ModSCR m = Table(objects);
    ASSERT_EQ(m.Extent, 13e12);
    const double W = 4680, H = 3885;
    for (auto [t, p] : {std::pair{0.0, 0.0}, {1.1, -0.4}, {-2.9, 1.5}, {kPi, kPi / 2}}) {
        TwipRecorder rec(W, H);
        DrawViewerView(m, t, p, W, H, rec);
        EXPECT_EQ(rec.clears, 1);
        EXPECT_FALSE(rec.drewBeforeClear);
        ASSERT_EQ(rec.points.size(), objects.size());
        EXPECT_TRUE(rec.lines.empty());
        for (const auto& pt : rec.points) {
            const double ex = (pt.x1 - W / 2) / (W / 2), ey = (pt.y1 - H / 2) / (H / 2);
            EXPECT_LE(ex * ex + ey * ey, 1 + 1e-6) << t << " " << p;
        }
    }
}

TEST(ViewerDrawing, AxisObjectAtCentreAndPerpendicularOnesOnTheEllipse) {
    const double t = 0.7, p = -0.3, r = 5e11, W = 3000, H = 1500;
    const Axes a = AxesFor(t, p);
    const ModSCR m = Table({At(a.ez, r), At(a.ex, r), At(a.ey, -r)});
    TwipRecorder rec(W, H);
    DrawViewerView(m, t, p, W, H, rec);
    ASSERT_EQ(rec.points.size(), 3u);
    EXPECT_NEAR(rec.points[0].x1, W / 2, 1e-3); // on the viewing axis
    EXPECT_NEAR(rec.points[0].y1, H / 2, 1e-3);
    EXPECT_NEAR(rec.points[1].x1, W, 1e-3); // to the right, at the edge
    EXPECT_NEAR(rec.points[1].y1, H / 2, 1e-3);
    EXPECT_NEAR(rec.points[2].x1, W / 2, 1e-3); // upward, at the top edge
    EXPECT_NEAR(rec.points[2].y1, 0, 1e-3);
}

TEST(ViewerDrawing, VelocityLinesAreOneTwipPer100000MetresPerSecond) {
    const double t = -1.2, p = 0.4;
    const Axes a = AxesFor(t, p);
    ObjectRecord across = At(a.ex, 1e11); // moving across the line of sight at light speed
    across.VX = a.ex[0] * LightSpeed;
    across.VY = a.ex[1] * LightSpeed;
    across.VZ = a.ex[2] * LightSpeed;
    ObjectRecord receding = At(a.ey, 1e11); // moving away at half light speed
    receding.VX = a.ez[0] * LightSpeed / 2;
    receding.VY = a.ez[1] * LightSpeed / 2;
    receding.VZ = a.ez[2] * LightSpeed / 2;
    ModSCR m = Table({across, receding});
    m.VelocityLines = true;
    for (double W : {4680.0, 30000.0}) { // the length does not follow the window's size
        TwipRecorder rec(W, 3885);
        DrawViewerView(m, t, p, W, 3885, rec);
        ASSERT_EQ(rec.lines.size(), 2u);
        EXPECT_TRUE(rec.points.empty());
        EXPECT_NEAR(rec.lines[0].x2 - rec.lines[0].x1, 3000, 0.01);
        EXPECT_NEAR(rec.lines[0].y2 - rec.lines[0].y1, 0, 0.01);
        EXPECT_EQ(rec.lines[0].c, (Colour{255, 255, 255}));
        EXPECT_NEAR(rec.lines[1].x2 - rec.lines[1].x1, 0, 0.01);
        EXPECT_NEAR(rec.lines[1].y2 - rec.lines[1].y1, 0, 0.01);
        EXPECT_EQ(rec.lines[1].c, (Colour{255, 128, 128}));
    }
}

TEST(ViewerDrawing, ObjectsAllAtTheOriginDrawAtTheCentre) {
    const ModSCR m = Table({{0, 0, 0, 0, 0, -2e8}});
    ASSERT_EQ(m.Extent, 0);
    TwipRecorder rec(4680, 3885);
    DrawViewerView(m, 0.3, 0.2, 4680, 3885, rec);
    ASSERT_EQ(rec.points.size(), 1u);
    EXPECT_NEAR(rec.points[0].x1, 2340, 1e-3);
    EXPECT_NEAR(rec.points[0].y1, 1942.5, 1e-3);
}

TEST(ViewerDrag, OnlyTheLeftButtonTurnsTheView) {
    ViewerDrag d;
    d.Down(kRightButton, 500, 500); // not a start
    EXPECT_EQ(d.startX, 0);
    d.Down(kLeftButton, 1500, 900);
    EXPECT_EQ(d.startX, 1500);
    EXPECT_EQ(d.startY, 900);

    const auto inc = d.Move(kLeftButton, 2100, 600);
    ASSERT_TRUE(inc);
    EXPECT_EQ(inc->dTheta, 1);
    EXPECT_EQ(inc->dPhi, -0.5);
    EXPECT_FALSE(d.Move(kRightButton, 2100, 600));
    EXPECT_FALSE(d.Move(kLeftButton | kRightButton, 2100, 600));
    EXPECT_FALSE(d.Move(kLeftButton | kMiddleButton, 2100, 600));
    EXPECT_FALSE(d.Move(0, 2100, 600));

    double theta = 3, phi = -3;
    EXPECT_FALSE(d.Up(kRightButton, 2100, 600, theta, phi));
    EXPECT_EQ(theta, 3);
    EXPECT_EQ(phi, -3);
    EXPECT_TRUE(d.Up(kLeftButton, 2100, 600, theta, phi));
    EXPECT_EQ(theta, 4 - kTwoPi);
    EXPECT_EQ(phi, -3.5 + kTwoPi);

    theta = 0.25, phi = 0.5; // back at the press point: nothing changes
    EXPECT_TRUE(d.Up(kLeftButton, 1500, 900, theta, phi));
    EXPECT_EQ(theta, 0.25);
    EXPECT_EQ(phi, 0.5);
}

TEST(ViewerLoad, LargestDistanceCountsTheFirstRecord) {
    EXPECT_EQ(
        LargestDistance(Table({{0, 0, 10, 0, 0, 0}, {3, 4, 0, 0, 0, 0}, {0, -6, 0, 0, 0, 0}})), 10);
    EXPECT_EQ(LargestDistance(Table({{3, 4, 0, 0, 0, 0}, {0, 0, -5, 0, 0, 0}})), 5);
    EXPECT_EQ(LargestDistance(ModSCR{}), 0);
}

TEST(ViewerLoad, LargestDistanceStaysFiniteWhereTheSquaresOverflow) {
    // The viewer's extent is the one the saver's frames leave, also for far-flung tables.
    EXPECT_DOUBLE_EQ(LargestDistance(Table({{3e200, 4e200, 0, 0, 0, 0}, {1, 0, 0, 0, 0, 0}})),
                     5e200);
    EXPECT_EQ(LargestDistance(Table({{DBL_MAX, DBL_MAX, -DBL_MAX, 0, 0, 0}})), DBL_MAX);
    ModSCR saver = Table({{0, 3e200, 4e200, 0, 0, 0}, {DBL_MAX, DBL_MAX, 0, 0, 0, 0}});
    PositionPass(saver);
    EXPECT_EQ(LargestDistance(saver), saver.Extent);
}
