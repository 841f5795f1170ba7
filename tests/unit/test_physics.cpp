#include "simulation/Physics.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace orvel;

namespace {

ModSCR Cloud(std::vector<ObjectRecord> objects, double mass, double timeStep) {
    ModSCR m;
    m.ObjectCount = static_cast<std::int16_t>(objects.size());
    m.Objects = std::move(objects);
    m.Mass = mass;
    m.TimeStep = timeStep;
    return m;
}

bool AllFinite(const ModSCR& m) {
    if (!std::isfinite(m.Extent)) return false;
    for (const ObjectRecord& o : m.Objects)
        for (int k = 1; k <= 3; ++k)
            if (!std::isfinite(o.P(k)) || !std::isfinite(o.V(k))) return false;
    return true;
}

double Speed(const ObjectRecord& o) {
    return std::sqrt(o.VX * o.VX + o.VY * o.VY + o.VZ * o.VZ);
}

TEST(TanhCapped, EdgeValues) {
    EXPECT_EQ(TanhCapped(0), 0);
    EXPECT_DOUBLE_EQ(TanhCapped(350), 1); // through the formula
    EXPECT_EQ(TanhCapped(350.0000001), 1);
    EXPECT_EQ(TanhCapped(351), 1);
    EXPECT_EQ(TanhCapped(1e308), 1);
    EXPECT_EQ(TanhCapped(HUGE_VAL), 1);
    EXPECT_EQ(TanhCapped(-1000), -1);
    EXPECT_EQ(TanhCapped(-HUGE_VAL), -1);
    EXPECT_NEAR(TanhCapped(0.5), std::tanh(0.5), 1e-15);
    EXPECT_NEAR(TanhCapped(-3), std::tanh(-3.0), 1e-15);
}

TEST(ArtanhCapped, EdgeValues) {
    const double half_ln3 = std::log(3.0) / 2;
    EXPECT_EQ(ArtanhCapped(0), 0);
    EXPECT_EQ(ArtanhCapped(1), 350);
    EXPECT_EQ(ArtanhCapped(-1), 350); // not -350
    EXPECT_DOUBLE_EQ(ArtanhCapped(0.5), half_ln3);
    EXPECT_DOUBLE_EQ(ArtanhCapped(2), half_ln3);
    EXPECT_EQ(ArtanhCapped(2), ArtanhCapped(0.5));
    EXPECT_DOUBLE_EQ(ArtanhCapped(-2), -half_ln3);
    EXPECT_DOUBLE_EQ(ArtanhCapped(-0.5), -half_ln3);
    // Far beyond 1 the value tends to artanh(0) = 0 and stays finite.
    EXPECT_TRUE(std::isfinite(ArtanhCapped(1e308)));
    EXPECT_EQ(ArtanhCapped(HUGE_VAL), 0);
    EXPECT_EQ(ArtanhCapped(-HUGE_VAL), 0);
}

TEST(FrameStep, TwoBodiesAtRestFallTowardsEachOther) {
    // A = m G / r^2 = 3.335e-3 m/s^2 for 5e25 kg at 1e9 m.
    ModSCR m = Cloud({{0, 0, 0, 0, 0, 0}, {1e9, 0, 0, 0, 0, 0}}, 5e25, 1);
    LiteralPhysics engine;
    StepPhysics(m, engine);
    EXPECT_NEAR(m.Objects[0].VX, 3.335e-3, 1e-7);
    EXPECT_NEAR(m.Objects[1].VX, -3.335e-3, 1e-7);
    for (const ObjectRecord& o : m.Objects) {
        EXPECT_EQ(o.VY, 0);
        EXPECT_EQ(o.VZ, 0);
    }
    // Kick then drift: they move in the same step, by the new velocity.
    EXPECT_EQ(m.Objects[0].X, m.Objects[0].VX);
    EXPECT_EQ(m.Objects[1].X, 1e9 + m.Objects[1].VX);
    EXPECT_EQ(m.Extent, m.Objects[1].X);
}

TEST(FrameStep, SlowSpeedsGetTheNewtonianKick) {
    // Far below light speed the update adds TimeStep * A along the pull and keeps the motion
    // across it.
    ObjectRecord o{0, 0, 0, 300, -20, -40};
    const double a[3] = {0, 2, 0};
    UpdateVelocity(o, a, 10);
    EXPECT_NEAR(o.VY, -20 + 20, 1e-7);
    EXPECT_EQ(o.VX, 300);
    EXPECT_EQ(o.VZ, -40);
}

TEST(FrameStep, SpeedStaysBelowLight) {
    ObjectRecord o{0, 0, 0, 0, 2.9e8, 0};
    const double a[3] = {0, 1e12, 0};
    for (int i = 0; i < 50; ++i) UpdateVelocity(o, a, 1e3);
    EXPECT_LE(Speed(o), LightSpeed);
    EXPECT_GT(o.VY, 2.99e8);
}

TEST(FrameStep, ComponentCap) {
    struct Case {
        double vx, expected;
    } cases[] = {{4.5e8, 2e8}, {-6e8, -1.5e8}, {3e8, 3e8}, {-3e8, -3e8}};
    for (const Case& c : cases) {
        // The pull is across the fast component, which the update leaves alone; then the cap.
        ObjectRecord o{0, 0, 0, c.vx, 0, 0};
        const double a[3] = {0, 1, 0};
        UpdateVelocity(o, a, 1);
        EXPECT_EQ(o.VX, c.expected) << c.vx;
        EXPECT_EQ(o.VY, 0) << c.vx;
    }
}

TEST(FrameStep, SpeedAcrossThePullAtLightRemovesTheComponentAlong) {
    // w^2 = (3e8)^2 exactly: s = 0, u' = 0.
    ObjectRecord o{0, 0, 0, 3e8, 1e3, 0};
    const double a[3] = {0, 5, 0};
    UpdateVelocity(o, a, 1);
    EXPECT_EQ(o.VX, 3e8);
    EXPECT_EQ(o.VY, 0);
    EXPECT_EQ(o.VZ, 0);
}

TEST(FrameStep, NoPullKeepsTheVelocity) {
    ObjectRecord o{1, 2, 3, 4, -5, 6};
    const ObjectRecord before = o;
    const double zero[3] = {0, 0, 0};
    UpdateVelocity(o, zero, 1);
    EXPECT_EQ(o, before);
}

TEST(FrameStep, CoincidentPairStillFeelsTheOthers) {
    ModSCR m = Cloud({{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, {1e9, 0, 0, 0, 0, 0}}, 5e25, 1);
    LiteralPhysics engine;
    StepPhysics(m, engine);
    EXPECT_NEAR(m.Objects[0].VX, 3.335e-3, 1e-7);
    EXPECT_EQ(m.Objects[0].VX, m.Objects[1].VX);
    EXPECT_NEAR(m.Objects[2].VX, -2 * 3.335e-3, 1e-7);
}

TEST(FrameStep, VelocitiesUseThePositionsOfTheStartOfTheFrame) {
    // A symmetric pair must stay exactly symmetric: the second object must not feel the first
    // one's new position.
    ModSCR m = Cloud({{-1e9, 0, 0, 0, 0, 0}, {1e9, 0, 0, 0, 0, 0}}, 5e28, 1000);
    LiteralPhysics engine;
    for (int f = 0; f < 5; ++f) StepPhysics(m, engine);
    EXPECT_EQ(m.Objects[0].VX, -m.Objects[1].VX);
    EXPECT_EQ(m.Objects[0].X, -m.Objects[1].X);
    EXPECT_GT(m.Objects[0].VX, 0);
}

TEST(FrameStep, DegenerateCasesStayFinite) {
    const double big = std::numeric_limits<double>::max();
    struct Case {
        const char* name;
        std::vector<ObjectRecord> objects;
        double mass, timeStep;
    } cases[] = {
        {"single object", {{1, 2, 3, 1e3, 0, 0}}, 5e25, 1},
        {"no mass", {{0, 0, 0, 1, 1, 1}, {1, 0, 0, 0, 0, 0}}, 0, 1},
        {"coincident", {{5, 5, 5, 0, 0, 0}, {5, 5, 5, 0, 0, 0}}, 5e25, 1},
        {"faster than light across the pull",
         {{0, 0, 0, 5e8, 0, 0}, {0, 1e9, 0, 0, 0, 0}},
         5e25,
         1},
        {"faster than light along the pull", {{0, 0, 0, 9e8, 0, 0}, {1e9, 0, 0, 0, 0, 0}}, 5e25, 1},
        {"r^3 underflows to 0", {{0, 0, 0, 0, 0, 0}, {1e-110, 0, 0, 0, 0, 0}}, 5e25, 1},
        {"tiny r^3", {{0, 0, 0, 0, 0, 0}, {1e-105, 0, 0, 0, 0, 0}}, 5e25, 1},
        {"r^3 overflows", {{0, 0, 0, 0, 0, 0}, {1e110, 0, 0, 0, 0, 0}}, 5e25, 1},
        {"pull overflows", {{0, 0, 0, 0, 0, 0}, {1e-10, 0, 0, 0, 0, 0}}, 1e300, 1},
        {"pull overflows, no time step",
         {{0, 0, 0, 0, 0, 0}, {1e-10, 1e-10, 0, 0, 0, 0}},
         1e300,
         0},
        {"pull overflows, negative time step",
         {{0, 0, 0, 0, 0, 0}, {0, 0, 1e-10, 0, 0, 0}},
         1e300,
         -1},
        {"huge pull from several sides",
         {{0, 0, 0, 0, 0, 0},
          {1e-10, 0, 0, 0, 0, 0},
          {-1e-10, 0, 0, 0, 0, 0},
          {0, 2e-10, 0, 0, 0, 0}},
         1e300,
         1},
        {"positions near the largest double",
         {{big, big, big, 3e8, 3e8, 3e8}, {-big, -big, -big, 0, 0, 0}},
         5e25,
         1e300},
        {"enormous time step", {{0, 0, 0, 0, 0, 0}, {1e9, 0, 0, 0, 0, 0}}, 5e25, 1e300},
    };
    LiteralPhysics engine;
    for (const Case& c : cases) {
        ModSCR m = Cloud(c.objects, c.mass, c.timeStep);
        for (int f = 0; f < 3; ++f) {
            StepPhysics(m, engine);
            ASSERT_TRUE(AllFinite(m)) << c.name << ", frame " << f + 1;
        }
        for (const ObjectRecord& o : m.Objects)
            for (int k = 1; k <= 3; ++k) EXPECT_LE(std::fabs(o.V(k)), LightSpeed) << c.name;
    }
}

TEST(FrameStep, NoObjectsLeaveExtentZero) {
    ModSCR m = Cloud({{1e9, 0, 0, 0, 0, 0}}, 5e25, 1);
    m.ObjectCount = 0;
    m.Extent = 123;
    LiteralPhysics engine;
    StepPhysics(m, engine);
    EXPECT_EQ(m.Extent, 0);
    EXPECT_EQ(m.Objects[0].X, 1e9);
}

TEST(FrameStep, ExtentIsTheLargestDistanceAfterTheMoves) {
    // The farthest object before the step is not the farthest after it.
    ModSCR m = Cloud({{10, 0, 0, -8, 0, 0}, {0, 6, 0, 0, 0, 0}, {0, 0, -3, 0, 0, -4}}, 0, 1);
    m.Extent = 1e30; // the previous frame's value must not survive
    LiteralPhysics engine;
    StepPhysics(m, engine);
    EXPECT_EQ(m.Extent, 7);
    EXPECT_EQ(m.Objects[0].X, 2);
}

} // namespace
