// An independent model of the frame step, written from the velocity law with MPFR's correctly
// rounded exp and ln, against the program's literal and fast steps: they must agree to the bit,
// frame after frame. The model shares no code with the program: it steps plain arrays.
#include "simulation/FastPhysics.h"
#include "simulation/Physics.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#if ORVEL_HAVE_MPFR
#include "MpfrReference.h"

namespace {

struct Body {
    double p[3], v[3];
};

struct Model {
    std::vector<Body> bodies;
    double mass = 0, dt = 0, extent = 0;
    long exps = 0, logs = 0; // calls of the functions, to show the cases reach them
};

constexpr double kG = 6.67e-11;
constexpr double kC = 3e8;

// Splits the velocity into a part u along the pull and a part across it. The rapidity of u,
// measured against s = sqrt(c^2 - w2), grows by dt * A * s / c^2, and tanh turns it back into a
// speed. From rest under a weak pull this gives nearly dt * A. The grouping of the operations
// matters, since results are compared to the bit.
void ModelVelocity(Model& m, std::size_t i, const double a[3]) {
    const double c2 = kC * kC;
    Body& b = m.bodies[i];
    if (std::isnan(a[0]) || std::isnan(a[1]) || std::isnan(a[2])) return;
    const double v2 = b.v[0] * b.v[0] + b.v[1] * b.v[1] + b.v[2] * b.v[2];
    const double A = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    // Without a pull there is no direction to divide out; the velocity stays as it is.
    if (A == 0) return;
    // The assertion leaves this function only; the test is marked as failed while the step goes
    // on.
    ASSERT_TRUE(std::isfinite(A)) << "a pull the model does not cover";
    const double u = (b.v[0] * a[0] + b.v[1] * a[1] + b.v[2] * a[2]) / A;
    const double n[3] = {a[0] / A, a[1] / A, a[2] / A};
    const double w2 = v2 - u * u;
    // At or above light speed across the pull no root exists. s is then 0, u1 stays 0 and the part
    // along the pull is dropped.
    const double s = c2 - w2 > 0 ? std::sqrt(c2 - w2) : 0;
    double u1 = 0;
    if (s != 0) {
        // Inverse tanh as half a logarithm: x = 0.5 gives ln(3) / 2, about 0.549. The absolute
        // value lets |x| > 1 through, and |x| = 1, where the logarithm has no finite value, is set
        // to 350.
        const double x = u / s;
        double artanh;
        if (std::isinf(x))
            artanh = 0;
        else if (std::fabs(x) != 1) {
            ++m.logs;
            artanh = orvel::testing::CrLog(std::fabs((x + 1) / (1 - x))) / 2;
        } else
            artanh = 350;
        const double eta = artanh + ((m.dt * A) * s) / c2;
        if (std::isnan(eta)) return;
        double tanh = 1;
        // Beyond 350 tanh is 1 in a double. The cut-off also keeps exp(2 * eta) finite, as exp
        // overflows a little above 709.
        if (!(eta > 350)) {
            ++m.exps;
            const double e = orvel::testing::CrExp(2 * eta);
            tanh = (e - 1) / (e + 1);
        }
        u1 = tanh * s;
    }
    double v[3] = {b.v[0], b.v[1], b.v[2]};
    for (int k = 0; k < 3; ++k) {
        v[k] = v[k] + n[k] * (u1 - u);
        // A component beyond c is mirrored to c^2 / v with its sign kept: 4e8 becomes 2.25e8.
        if (std::fabs(v[k]) > kC) v[k] = c2 / v[k];
    }
    // One component that is not finite discards the whole update, so the three stay consistent.
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return;
    for (int k = 0; k < 3; ++k) b.v[k] = v[k];
}

void ModelStep(Model& m) {
    const double mg = m.mass * kG;
    m.extent = 0;
    // Pulls from the positions of the start of the frame, which this pass does not move.
    for (std::size_t i = 0; i < m.bodies.size(); ++i) {
        double a[3] = {0, 0, 0};
        const Body& bi = m.bodies[i];
        for (const Body& bj : m.bodies) {
            const double d[3] = {bi.p[0] - bj.p[0], bi.p[1] - bj.p[1], bi.p[2] - bj.p[2]};
            const double r = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double r3 = r * r * r;
            // Skips the body itself and others at the same point, where the division would give
            // NaN.
            if (r3 > 0)
                for (int k = 0; k < 3; ++k) a[k] = a[k] + (bj.p[k] - bi.p[k]) * mg / r3;
        }
        ModelVelocity(m, i, a);
    }
    // Runs after the velocity pass, so positions move with the new velocities.
    for (Body& b : m.bodies) {
        double p[3];
        for (int k = 0; k < 3; ++k) p[k] = b.p[k] + m.dt * b.v[k];
        // A position is taken over whole or not at all; the extent below is measured from
        // whichever was kept.
        if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]))
            for (int k = 0; k < 3; ++k) b.p[k] = p[k];
        const double d = std::sqrt(b.p[0] * b.p[0] + b.p[1] * b.p[1] + b.p[2] * b.p[2]);
        if (d > m.extent) m.extent = d;
    }
}

struct Case {
    const char* name;
    double mass, dt, spread, speed; // speed: the largest component, m/s
    int count;
    bool pairs; // bodies two by two at one point
};

// Slow orbits, coincident pairs, a cloud whose pulls drive the rapidity past the cut-off of
// 350, and clouds near and above light speed (the log of ratios far from 1, |u/s| > 1).
const Case kCases[] = {
    {"slow", 5e25, 100, 1e9, 1e3, 24, false},
    {"coincident pairs", 5e25, 10, 1e8, 1e2, 20, true},
    {"strong pulls", 1e35, 1, 1e7, 1e5, 12, false},
    {"relativistic", 5e25, 1e-6, 1e6, 2.9e8, 16, false},
    {"faster than light", 5e27, 1e-3, 1e7, 4e8, 10, false},
    {"a hundred bodies", 5e25, 100, 1e9, 1e3, 100, false},
};

Model MakeModel(const Case& c, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> pos(-c.spread, c.spread), vel(-c.speed, c.speed);
    Model m;
    m.mass = c.mass;
    m.dt = c.dt;
    for (int i = 0; i < c.count; ++i) {
        Body b{};
        for (int k = 0; k < 3; ++k) b.p[k] = pos(rng);
        for (int k = 0; k < 3; ++k) b.v[k] = vel(rng);
        // Each odd body takes the position of the one before it but keeps its own velocity, so a
        // pair starts at distance 0 and may separate later.
        if (c.pairs && i % 2 == 1)
            for (int k = 0; k < 3; ++k) b.p[k] = m.bodies.back().p[k];
        m.bodies.push_back(b);
    }
    return m;
}

orvel::ModSCR ToProgram(const Model& m) {
    orvel::ModSCR s;
    for (const Body& b : m.bodies)
        s.Objects.push_back({b.p[0], b.p[1], b.p[2], b.v[0], b.v[1], b.v[2]});
    s.ObjectCount = static_cast<std::int16_t>(m.bodies.size());
    s.Mass = m.mass;
    s.TimeStep = m.dt;
    return s;
}

std::string Difference(const Model& m, const orvel::ModSCR& s) {
    for (std::size_t i = 0; i < m.bodies.size(); ++i) {
        const Body& b = m.bodies[i];
        const orvel::ObjectRecord& o = s.Objects[i];
        const double model[6] = {b.p[0], b.p[1], b.p[2], b.v[0], b.v[1], b.v[2]};
        const double program[6] = {o.X, o.Y, o.Z, o.VX, o.VY, o.VZ};
        // Compares bytes, so 0.0 and -0.0 count as different, which == would miss.
        if (std::memcmp(model, program, sizeof model) != 0) {
            char text[320];
            // %a prints doubles exactly in hexadecimal, so a difference in the last bit is
            // visible.
            std::snprintf(text, sizeof text, "object %zu: model V %a %a %a, program V %a %a %a", i,
                          b.v[0], b.v[1], b.v[2], o.VX, o.VY, o.VZ);
            return text;
        }
    }
    if (std::memcmp(&m.extent, &s.Extent, sizeof(double)) != 0) return "the extent";
    return "";
}

TEST(StepReference, ProgramStepsAgreeWithTheModelToTheBit) {
    constexpr int kFrames = 12;
    long exps = 0, logs = 0;
    for (const Case& c : kCases)
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            Model model = MakeModel(c, seed);
            // All three program states start as copies of the same one, before either engine has
            // prepared its own.
            orvel::ModSCR literal = ToProgram(model), fast1 = literal, fast3 = literal;
            orvel::LiteralPhysics literalEngine;
            orvel::FastPhysics one(1), three(3);
            one.Prepare(fast1);
            three.Prepare(fast3);
            for (int f = 1; f <= kFrames; ++f) {
                ModelStep(model);
                orvel::StepPhysics(literal, literalEngine);
                orvel::StepPhysics(fast1, one);
                orvel::StepPhysics(fast3, three);
                // Checked after every frame and asserted, so the report names the first frame that
                // differs rather than what follows from it.
                ASSERT_EQ(Difference(model, literal), "")
                    << c.name << ", seed " << seed << ", frame " << f << ": literal step";
                ASSERT_EQ(Difference(model, fast1), "")
                    << c.name << ", seed " << seed << ", frame " << f << ": fast, 1 thread";
                ASSERT_EQ(Difference(model, fast3), "")
                    << c.name << ", seed " << seed << ", frame " << f << ": fast, 3 threads";
            }
            exps += model.exps;
            logs += model.logs;
        }
    std::printf("model: %ld exp and %ld ln calls\n", exps, logs);
    // Guards against agreement that never touched exp or ln. A body uses each at most once per
    // frame, so 182 bodies, two seeds and 12 frames allow at most 4368 calls.
    EXPECT_GT(exps, 1000);
    EXPECT_GT(logs, 1000);
}

} // namespace

#else

// Without MPFR the test still appears in the results, as skipped.
TEST(StepReference, NeedsMpfr) {
    GTEST_SKIP() << "MPFR is not available in this build";
}

#endif
