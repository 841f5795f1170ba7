// The core's sine, cosine, arctangent and hypot against MPFR's correctly rounded values, on
// the arguments the cloud and the view pass, on the whole double range, and on the arguments
// where rounding is hardest (results near a midpoint between two doubles, arguments near
// multiples of pi/2); and the accurate paths that the functions fall back on alone.
// ORVEL_TRIG_INPUTS sets the arguments per function and domain (default 250000, four domains or
// more each; a tenth of it for the accurate paths); the long form by hand is
// ORVEL_TRIG_INPUTS=17000000, about 10^8 arguments per function.
#include "numerics/Trig.h"
#include "numerics/TrigDetail.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace orvel;

namespace {

long InputsPerDomain() {
    const char* v = std::getenv("ORVEL_TRIG_INPUTS");
    const long n = v ? std::atol(v) : 0;
    return n > 0 ? n : 250000;
}

long share = 1; // the accurate paths take a tenth of the arguments

double Uniform(std::mt19937_64& rng, double lo, double hi) {
    return lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1p-53);
}

// Any finite double of either sign, every binade equally likely.
double AnyFinite(std::mt19937_64& rng) {
    std::uint64_t bits = rng();
    const std::uint64_t exponent = ((bits >> 52) & 0x7ff) % 2047;
    bits = (bits & ~(std::uint64_t{0x7ff} << 52)) | (exponent << 52);
    return std::bit_cast<double>(bits);
}

// A double of magnitude 2^lo .. 2^hi with a random significand and sign.
double Binades(std::mt19937_64& rng, int lo, int hi) {
    const int e = lo + static_cast<int>(rng() % static_cast<std::uint64_t>(hi - lo + 1));
    const double m = 1 + static_cast<double>(rng() >> 12) * 0x1p-52;
    return (rng() & 1 ? -1 : 1) * std::ldexp(m, e);
}

// The doubles next to k pi/2 for integers k, small and huge: where the reduction loses the
// most bits.
double NearQuarterTurn(std::mt19937_64& rng) {
    static const double halfPi = 0x1.921fb54442d18p+0;
    const int e = static_cast<int>(rng() % 1000);
    const double k = std::floor(std::ldexp(1 + static_cast<double>(rng() >> 12) * 0x1p-52,
                                           e > 950 ? static_cast<int>(rng() % 60) : e));
    double x = k * halfPi;
    const int steps = static_cast<int>(rng() % 9) - 4;
    for (int i = 0; i < std::abs(steps); ++i) x = std::nextafter(x, steps < 0 ? 0.0 : HUGE_VAL);
    return std::isfinite(x) ? x : 1e300;
}

// Arguments whose exact results lie very near a midpoint between two doubles, found from the
// functions' leading terms: where x^3/6 (sine), x^2/2 (cosine), x^3/3 (arctangent) or q^2/2
// (sqrt(1 + q^2)) is an odd number of half ulps of the result, the exact value is within
// about 2^-40 ulp of a midpoint, and only an evaluation that accurate rounds it right.
double NearMidpoint(std::mt19937_64& rng, int function) {
    const int e = -25 + static_cast<int>(rng() % 9); // the argument's binade, 2^-25 .. 2^-17
    const double unit = std::ldexp(1.0, e - 52);     // its ulp
    auto within = [&rng](double lo, double hi) {     // a half-odd multiple in [lo, hi)
        return std::floor(lo + (hi - lo) * (static_cast<double>(rng() >> 11) * 0x1p-53)) + 0.5;
    };
    switch (function) {
    case 0: { // sin x = x - x^3/6: x^3/6 = (k + 1/2) ulp(x)
        const double k =
            within(std::ldexp(1.0, 3 * e) / 6 / unit, std::ldexp(8.0, 3 * e) / 6 / unit);
        return std::cbrt(6 * k * unit);
    }
    case 1: // cos x = 1 - x^2/2: x^2/2 = (k + 1/2) 2^-53
        return std::sqrt(2 * within(0, 0x1p20) * 0x1p-53);
    case 2: { // atan x = x - x^3/3
        const double k =
            within(std::ldexp(1.0, 3 * e) / 3 / unit, std::ldexp(8.0, 3 * e) / 3 / unit);
        return std::cbrt(3 * k * unit);
    }
    default: // sqrt(1 + q^2) = 1 + q^2/2: q^2/2 = (k + 1/2) 2^-52
        return std::sqrt(2 * within(0, 0x1p20) * 0x1p-52);
    }
}

struct Domain {
    const char* name;
    std::function<double(std::mt19937_64&)> draw;
};

struct Tally {
    long inputs = 0, wrong = 0;
    double worstUlps = 0;       // the largest error found, in ulps of the exact value
    double closestMidpoint = 1; // the exact value's nearest approach to a midpoint, in ulps
    std::string firstWrong;
};

// The error of got against the exact value in ulps, and how far the exact value lies from the
// nearest midpoint between two doubles (0.5 at a double, 0 at a midpoint).
void Measure(mpfr_t exact, double got, Tally& t) {
    if (std::isnan(got) || std::isinf(got) || mpfr_zero_p(exact) || got == 0) return;
    mpfr_t d, u;
    mpfr_inits2(256, d, u, static_cast<mpfr_ptr>(nullptr));
    const double nearest = mpfr_get_d(exact, MPFR_RNDN);
    const int e = std::ilogb(nearest);
    mpfr_set_ui_2exp(u, 1, (e < -1022 ? -1022 : e) - 52, MPFR_RNDN); // one ulp
    mpfr_sub_d(d, exact, got, MPFR_RNDN);
    mpfr_div(d, d, u, MPFR_RNDN);
    const double err = std::fabs(mpfr_get_d(d, MPFR_RNDN));
    if (err > t.worstUlps) t.worstUlps = err;
    mpfr_sub_d(d, exact, nearest, MPFR_RNDN);
    mpfr_div(d, d, u, MPFR_RNDN);
    mpfr_abs(d, d, MPFR_RNDN);
    mpfr_d_sub(d, 0.5, d, MPFR_RNDN); // in MPFR: in a double it would round to 0 below 2^-54
    const double fromMidpoint = mpfr_get_d(d, MPFR_RNDN);
    if (fromMidpoint < t.closestMidpoint) t.closestMidpoint = fromMidpoint;
    mpfr_clears(d, u, static_cast<mpfr_ptr>(nullptr));
}

using Reference = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

// Every argument of every domain: the function's result bit for bit against MPFR's rounded
// to nearest.
void CheckAgainstMpfr(const char* function, double (*f)(double), Reference ref,
                      const std::vector<Domain>& domains, std::uint64_t seed) {
    const long n = InputsPerDomain() / share;
    mpfr_t x, want, exact;
    mpfr_init2(x, 53);
    mpfr_init2(want, 53);
    mpfr_init2(exact, 200);
    for (const Domain& d : domains) {
        std::mt19937_64 rng(seed++);
        Tally t;
        for (long i = 0; i < n; ++i) {
            const double arg = d.draw(rng);
            const double got = f(arg);
            mpfr_set_d(x, arg, MPFR_RNDN);
            ref(want, x, MPFR_RNDN);
            const double w = mpfr_get_d(want, MPFR_RNDN);
            ++t.inputs;
            if (std::bit_cast<std::uint64_t>(got) != std::bit_cast<std::uint64_t>(w) &&
                !(std::isnan(got) && std::isnan(w))) {
                if (t.wrong++ == 0) {
                    char text[160];
                    std::snprintf(text, sizeof text, "%s(%a) = %a, MPFR %a", function, arg, got, w);
                    t.firstWrong = text;
                }
            }
            ref(exact, x, MPFR_RNDN);
            Measure(exact, got, t);
        }
        std::printf("%-6s %-28s %9ld inputs, %ld differ, largest error %.9f ulp, exact value "
                    "nearest a midpoint: %.3g ulp\n",
                    function, d.name, t.inputs, t.wrong, t.worstUlps, t.closestMidpoint);
        EXPECT_EQ(t.wrong, 0) << d.name << ": first " << t.firstWrong;
    }
    mpfr_clears(x, want, exact, static_cast<mpfr_ptr>(nullptr));
}

// The domains of sine and cosine: the cloud's azimuths and latitudes, the view's angles (the
// turning saver's grow without bound), the whole range, and the hard arguments.
std::vector<Domain> AngleDomains() {
    const double pi = 0x1.921fb54442d18p+1;
    return {
        {"azimuth [0, 2pi)", [pi](auto& r) { return Uniform(r, 0, 2 * pi); }},
        {"latitude (-pi/2, pi/2)", [pi](auto& r) { return Uniform(r, -pi / 2, pi / 2); }},
        {"view angle [-1e5, 1e5]", [](auto& r) { return Uniform(r, -1e5, 1e5); }},
        {"binades 2^-30 .. 2^30", [](auto& r) { return Binades(r, -30, 30); }},
        {"any finite double", [](auto& r) { return AnyFinite(r); }},
        {"next to k pi/2", [](auto& r) { return NearQuarterTurn(r); }},
    };
}

std::vector<Domain> With(std::vector<Domain> domains, int function) {
    domains.push_back(
        {"constructed near midpoints", [function](auto& r) { return NearMidpoint(r, function); }});
    return domains;
}

double TwoArgumentHypot(double q) {
    return numerics::Hypot(1.0, q);
}

int MpfrHypotOne(mpfr_ptr out, mpfr_srcptr q, mpfr_rnd_t rnd) {
    mpfr_t one;
    mpfr_init2(one, 53);
    mpfr_set_ui(one, 1, MPFR_RNDN);
    const int r = mpfr_hypot(out, one, q, rnd);
    mpfr_clear(one);
    return r;
}

} // namespace

TEST(Trig, SineIsCorrectlyRounded) {
    CheckAgainstMpfr("sin", numerics::Sin, mpfr_sin, With(AngleDomains(), 0), 100);
}

TEST(Trig, CosineIsCorrectlyRounded) {
    CheckAgainstMpfr("cos", numerics::Cos, mpfr_cos, With(AngleDomains(), 1), 200);
}

TEST(Trig, ArctangentIsCorrectlyRounded) {
    // The cloud takes atan(b / sqrt(1 - b^2)) for |b| < 0.999: arguments up to about 22.3.
    CheckAgainstMpfr(
        "atan", numerics::Atan, mpfr_atan,
        {
            {"latitude's (-22.4, 22.4)",
             [](auto& r) {
                 const double b = Uniform(r, -0.999, 0.999);
                 return b / std::sqrt(1 - b * b);
             }},
            {"[-1, 1]", [](auto& r) { return Uniform(r, -1, 1); }},
            {"binades 2^-30 .. 2^64", [](auto& r) { return Binades(r, -30, 64); }},
            {"any finite double", [](auto& r) { return AnyFinite(r); }},
            {"next to 0.1, 1, 2^60",
             [](auto& r) {
                 static const double edges[] = {0.1, 1, 0x1p60, 0x1p-27, 0.41421356237309503};
                 double x = edges[r() % 5];
                 for (int i = static_cast<int>(r() % 2000); i > 0; --i)
                     x = std::nextafter(x, r() & 1 ? 0.0 : HUGE_VAL);
                 return r() & 1 ? -x : x;
             }},
            {"constructed near midpoints", [](auto& r) { return NearMidpoint(r, 2); }},
        },
        300);
}

TEST(Trig, HypotOfOneAndQIsCorrectlyRounded) {
    // The cloud's speed takes sqrt(1 + q^2) for 0 < q <= 1.
    CheckAgainstMpfr("hypot", TwoArgumentHypot, MpfrHypotOne,
                     {
                         {"q in (0, 1]", [](auto& r) { return Uniform(r, 0, 1); }},
                         {"binades 2^-80 .. 2^80", [](auto& r) { return Binades(r, -80, 80); }},
                         {"any finite double", [](auto& r) { return AnyFinite(r); }},
                         {"constructed near midpoints", [](auto& r) { return NearMidpoint(r, 3); }},
                     },
                     400);
}

// The accurate paths alone, on every domain of their functions (arguments outside a path's
// range go to the function itself).
double SinAccurate(double x) {
    return std::fabs(x) < 0x1p-26 || !std::isfinite(x) ? numerics::Sin(x)
                                                       : numerics::detail::SinAccurate(x);
}
double CosAccurate(double x) {
    return std::fabs(x) < 0x1p-27 || !std::isfinite(x) ? numerics::Cos(x)
                                                       : numerics::detail::CosAccurate(x);
}
double AtanAccurate(double x) {
    return std::fabs(x) < 0x1p-27 || !(std::fabs(x) < 0x1p60) ? numerics::Atan(x)
                                                              : numerics::detail::AtanAccurate(x);
}

TEST(Trig, AccuratePathsAreCorrectlyRounded) {
    share = 10;
    CheckAgainstMpfr("sin*", SinAccurate, mpfr_sin, With(AngleDomains(), 0), 600);
    CheckAgainstMpfr("cos*", CosAccurate, mpfr_cos, With(AngleDomains(), 1), 700);
    CheckAgainstMpfr("atan*", AtanAccurate, mpfr_atan,
                     {
                         {"[-1, 1]", [](auto& r) { return Uniform(r, -1, 1); }},
                         {"binades 2^-27 .. 2^60", [](auto& r) { return Binades(r, -27, 59); }},
                         {"constructed near midpoints", [](auto& r) { return NearMidpoint(r, 2); }},
                     },
                     800);
    share = 1;
}

TEST(Trig, HypotOfTwoAndThreeOnTheWholeRange) {
    std::mt19937_64 rng(500);
    mpfr_t a, b, c, s, t;
    mpfr_inits2(300, a, b, c, s, t, static_cast<mpfr_ptr>(nullptr));
    long wrong2 = 0;
    Tally three;
    const long n = InputsPerDomain();
    for (long i = 0; i < n; ++i) {
        // Operands of similar and of very different sizes, where the squares overflow or
        // underflow; results stay normal (a subnormal result may be rounded twice).
        const int e = static_cast<int>(rng() % 1900) - 950;
        const double x = Binades(rng, e, e + 2);
        const double y = Binades(rng, e - static_cast<int>(rng() % 70), e + 1);
        const double z = Binades(rng, e - static_cast<int>(rng() % 70), e);
        mpfr_set_d(a, x, MPFR_RNDN);
        mpfr_set_d(b, y, MPFR_RNDN);
        mpfr_set_d(c, z, MPFR_RNDN);
        mpfr_hypot(s, a, b, MPFR_RNDN);
        if (numerics::Hypot(x, y) != mpfr_get_d(s, MPFR_RNDN)) ++wrong2;
        mpfr_sqr(a, a, MPFR_RNDN); // exact at 300 bits
        mpfr_sqr(b, b, MPFR_RNDN);
        mpfr_sqr(c, c, MPFR_RNDN);
        mpfr_add(t, a, b, MPFR_RNDN);
        mpfr_add(t, t, c, MPFR_RNDN);
        mpfr_sqrt(t, t, MPFR_RNDN);
        ++three.inputs;
        if (numerics::Hypot(x, y, z) != mpfr_get_d(t, MPFR_RNDN)) ++three.wrong;
        Measure(t, numerics::Hypot(x, y, z), three);
    }
    mpfr_clears(a, b, c, s, t, static_cast<mpfr_ptr>(nullptr));
    std::printf("hypot  two operands, 2^-950 .. 2^950 %9ld inputs, %ld differ\n", n, wrong2);
    std::printf("hypot  three operands               %9ld inputs, %ld differ, largest error "
                "%.9f ulp\n",
                n, three.wrong, three.worstUlps);
    EXPECT_EQ(wrong2, 0);
    EXPECT_EQ(three.wrong, 0);
}

TEST(Trig, SpecialValues) {
    const double inf = HUGE_VAL, nan = std::nan("");
    EXPECT_TRUE(std::isnan(numerics::Sin(inf)) && std::isnan(numerics::Sin(-inf)));
    EXPECT_TRUE(std::isnan(numerics::Cos(inf)) && std::isnan(numerics::Cos(nan)));
    EXPECT_TRUE(std::isnan(numerics::Atan(nan)) && std::isnan(numerics::Sin(nan)));
    EXPECT_EQ(numerics::Atan(inf), 0x1.921fb54442d18p+0);
    EXPECT_EQ(numerics::Atan(-inf), -0x1.921fb54442d18p+0);
    EXPECT_TRUE(std::signbit(numerics::Sin(-0.0)) && std::signbit(numerics::Atan(-0.0)));
    EXPECT_EQ(numerics::Cos(-0.0), 1);
    EXPECT_EQ(numerics::Sin(DBL_TRUE_MIN), DBL_TRUE_MIN);
    EXPECT_EQ(numerics::Hypot(nan, inf), inf);
    EXPECT_EQ(numerics::Hypot(-inf, nan, 1), inf);
    EXPECT_TRUE(std::isnan(numerics::Hypot(nan, 1)));
    EXPECT_EQ(numerics::Hypot(DBL_MAX, DBL_MAX), inf);
    EXPECT_EQ(numerics::Hypot(DBL_MAX, 1.0, 1.0), DBL_MAX);
    EXPECT_EQ(numerics::Hypot(3 * DBL_TRUE_MIN, 4 * DBL_TRUE_MIN), 5 * DBL_TRUE_MIN);
    EXPECT_EQ(numerics::Hypot(0.0, -0.0, 0.0), 0);
    // pi as the programs form it is the double nearest to pi.
    EXPECT_EQ(numerics::Pi(), 0x1.921fb54442d18p+1);
}
