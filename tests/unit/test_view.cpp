#include "rendering/View.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

using namespace orvel;

namespace {
constexpr double pi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(ProjectPosition, FollowsTheViewingDirection) {
    const double E = 2, X = 3, Y = 5, Z = 7;
    const double t = 0.3, st = std::sin(t), ct = std::cos(t);
    struct Case {
        const char* what;
        double theta, phi, x, y;
    } cases[] = {
        {"along +X", 0, 0, Y / E, Z / E},
        {"along +Y", pi / 2, 0, -X / E, Z / E},
        {"along +Z", t, pi / 2, (-st * X + ct * Y) / E, -(ct * X + st * Y) / E},
        {"one turn more", 2 * pi, 0, Y / E, Z / E},
        {"a thousand turns more", 2000 * pi + pi / 2, 0, -X / E, Z / E},
    };
    for (const auto& k : cases) {
        const ViewPoint p = ProjectPosition(X, Y, Z, k.theta, k.phi, E);
        EXPECT_NEAR(p.x, k.x, 1e-9) << k.what;
        EXPECT_NEAR(p.y, k.y, 1e-9) << k.what;
    }
    // Looking along +X with no rounding in the angles, the result is exact.
    const ViewPoint p = ProjectPosition(X, Y, Z, 0, 0, E);
    EXPECT_EQ(p.x, 2.5);
    EXPECT_EQ(p.y, 3.5);
}

TEST(ProjectPosition, ScreenPlaneAtExtentIsTheUnitCircleAndTheAxisTheCentre) {
    const double theta = 0.7, phi = 0.4, E = 1.5e11;
    const ViewFrame f = ViewFrame::FromAngles(theta, phi);
    const double ex[3] = {-f.sinTheta, f.cosTheta, 0};
    const double ey[3] = {-f.cosTheta * f.sinPhi, -f.sinTheta * f.sinPhi, f.cosPhi};
    const double ez[3] = {f.cosTheta * f.cosPhi, f.sinTheta * f.cosPhi, f.sinPhi};
    for (double a = 0; a < 2 * pi; a += 0.5) {
        double P[3];
        for (int k = 0; k < 3; ++k) P[k] = E * (std::cos(a) * ex[k] + std::sin(a) * ey[k]);
        const ViewPoint p = ProjectPosition(P[0], P[1], P[2], f, E);
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 1, 1e-12) << a;
        EXPECT_NEAR(p.x, std::cos(a), 1e-12) << a;
        EXPECT_NEAR(p.y, std::sin(a), 1e-12) << a;
    }
    const ViewPoint c = ProjectPosition(E * ez[0], E * ez[1], E * ez[2], f, E);
    EXPECT_NEAR(c.x, 0, 1e-12);
    EXPECT_NEAR(c.y, 0, 1e-12);
    // The angle overloads agree with the precomputed frame.
    const ViewPoint q = ProjectPosition(1, 2, 3, theta, phi, E);
    const ViewPoint r = ProjectPosition(1, 2, 3, f, E);
    EXPECT_EQ(q.x, r.x);
    EXPECT_EQ(q.y, r.y);
}

TEST(ProjectPosition, ZeroExtentPutsEveryObjectAtTheCentre) {
    for (double v : {0.0, 1.0, -1e300, kNaN}) {
        const ViewPoint p = ProjectPosition(v, v, v, 0.3, 0.2, 0);
        EXPECT_EQ(p.x, 0) << v;
        EXPECT_EQ(p.y, 0) << v;
    }
}

TEST(ProjectVelocity, RotatesWithoutScaling) {
    const double VX = 1e8, VY = -2e8, VZ = 5e7;
    const double t = 1.1, st = std::sin(t), ct = std::cos(t);
    struct Case {
        const char* what;
        double theta, phi, u, w;
    } cases[] = {
        {"along +X", 0, 0, VY, VZ},
        {"along +Y", pi / 2, 0, -VX, VZ},
        {"along +Z", t, pi / 2, -st * VX + ct * VY, -(ct * VX + st * VY)},
        {"a thousand turns more", 2000 * pi, 0, VY, VZ},
    };
    for (const auto& k : cases) {
        const ViewPoint v = ProjectVelocity(VX, VY, VZ, k.theta, k.phi);
        EXPECT_NEAR(v.x, k.u, 1e-3) << k.what;
        EXPECT_NEAR(v.y, k.w, 1e-3) << k.what;
    }
}

TEST(LineOfSightFraction, IsTheVelocityAlongTheViewInLightSpeedsLimitedToOne) {
    struct Case {
        const char* what;
        double VX, VY, VZ, theta, phi, L;
    } cases[] = {
        {"receding along +X", 1.5e8, 7e7, -3e7, 0, 0, 0.5},
        {"approaching along +X", -0.75e8, 2e8, 0, 0, 0, -0.25},
        {"along +Y", 1e8, 1.5e8, 0, pi / 2, 0, 0.5},
        {"along +Z", 2e8, 1e8, -1.5e8, 0.4, pi / 2, -0.5},
        {"one turn more", 1.5e8, 0, 0, 2 * pi, 0, 0.5},
        {"a thousand turns more", 0, 1.5e8, 0, 2000 * pi + pi / 2, 0, 0.5},
        {"exactly light speed", 3e8, 0, 0, 0, 0, 1},
        {"exactly minus light speed", -3e8, 0, 0, 0, 0, -1},
        {"beyond light speed", 4.5e8, 0, 0, 0, 0, 1},
        {"beyond minus light speed", -6e8, 0, 0, 0, 0, -1},
        {"infinite", kInf, 0, 0, 0, 0, 1},
        {"minus infinite", -kInf, 0, 0, 0, 0, -1},
    };
    for (const auto& k : cases)
        EXPECT_NEAR(LineOfSightFraction(k.VX, k.VY, k.VZ, k.theta, k.phi), k.L, 1e-9) << k.what;
    EXPECT_EQ(LineOfSightFraction(1.5e8, 0, 0, 0, 0), 0.5);
    EXPECT_TRUE(std::isnan(LineOfSightFraction(kNaN, 0, 0, 0, 0)));
}

TEST(DopplerColour, ShadesRedWhenRecedingAndBlueWhenApproaching) {
    const double justUnder = std::nextafter(2.0 / 256, 0.0);
    struct Case {
        double L;
        Colour c;
    } cases[] = {
        {1, {255, 0, 0}},
        {0.75, {255, 64, 64}},
        {0.5, {255, 128, 128}},
        {0.3, {255, 180, 180}},
        {2.0 / 256, {255, 254, 254}},
        {justUnder, {255, 255, 255}},
        {1.0 / 256, {255, 255, 255}},
        {0, {255, 255, 255}},
        {-0.0, {255, 255, 255}},
        {-justUnder, {255, 255, 255}},
        {-2.0 / 256, {254, 254, 255}},
        {-0.3, {180, 180, 255}},
        {-0.5, {128, 128, 255}},
        {-0.999, {1, 1, 255}},
        {-1, {0, 0, 255}},
        // Beyond the limits (called directly) and without a number.
        {1.5, {255, 0, 0}},
        {-7, {0, 0, 255}},
        {kInf, {255, 0, 0}},
        {-kInf, {0, 0, 255}},
        {1e300, {255, 0, 0}},
        {kNaN, {255, 255, 255}},
    };
    for (const auto& k : cases) {
        const Colour c = DopplerColour(k.L);
        EXPECT_EQ(c, k.c) << k.L << " gave " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST(DopplerColour, VelocitiesBeyondLightSpeedArePureRedOrBlue) {
    for (double v : {3.0000001e8, 4.5e8, 1e20, 1e308}) {
        EXPECT_EQ(DopplerColour(LineOfSightFraction(v, 0, 0, 0, 0)), (Colour{255, 0, 0})) << v;
        EXPECT_EQ(DopplerColour(LineOfSightFraction(0, 0, -v, 0, pi / 2)), (Colour{0, 0, 255}))
            << v;
    }
}
