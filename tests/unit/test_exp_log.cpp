// The project's exp and ln against correct rounding. Everywhere: special values, thresholds and
// the hardest-to-round inputs found by the search below, with their correctly rounded results
// written down. Where MPFR is at hand (the Linux build), also millions of inputs over the frame
// step's domains and the whole double range, each path on its own, the fast path's error bound,
// and the search itself. ORVEL_CR_INPUTS=n checks n inputs per function instead of 10^6;
// ORVEL_CR_SEARCH=n searches n candidates per family and prints the hardest.
#include "numerics/ExpLog.h"
#include "numerics/ExpLogDetail.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

#if ORVEL_HAVE_MPFR
#include "MpfrReference.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#endif

using orvel::numerics::Exp;
using orvel::numerics::Log;

namespace {

std::uint64_t Bits(double d) {
    return std::bit_cast<std::uint64_t>(d);
}

// Same bits, or both NaN.
bool Same(double a, double b) {
    return Bits(a) == Bits(b) || (std::isnan(a) && std::isnan(b));
}

std::string Hex(double d) {
    char s[40];
    std::snprintf(s, sizeof s, "%a", d);
    return s;
}

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Known {
    double x, exact; // exact: the correctly rounded result
};

// Special values and the edges of the ranges: overflow and underflow of exp, its last normal
// and first subnormal results, subnormal and extreme arguments of ln, the neighbours of 1 and
// of sqrt2 (where ln's reduction changes sides), and the step's cut-off 2 * 350.
const Known kExpSpecial[] = {
    {0.0, 1.0},
    {-0.0, 1.0},
    {kInf, kInf},
    {-kInf, 0.0},
    {0x1p-1074, 1.0},
    {-0x1p-1074, 1.0},
    {0x1p-54, 1.0},
    {-0x1p-54, 1.0},
    {0x1.0000000000001p-53, 0x1.0000000000001p+0},
    {-0x1.0000000000001p-54, 0x1.fffffffffffffp-1},
    {1.0, 0x1.5bf0a8b145769p+1},
    {-1.0, 0x1.78b56362cef38p-2},
    {700.0, 0x1.d945df4f8ec8ep+1009},
    {-700.0, 0x1.14f2b0fb9307fp-1010},
    {0x1.62e42fefa39efp+9, 0x1.fffffffffff2ap+1023}, // the largest finite result
    {0x1.62e42fefa39fp+9, kInf},                     // the smallest argument that overflows
    {1000.0, kInf},
    {-0x1.6232bdd7abcd2p+9, 0x1.000000000007cp-1022}, // the last normal result
    {-0x1.6232bdd7abcd3p+9, 0x0.ffffffffffe7cp-1022}, // the first subnormal one
    {-0x1.74910d52d3051p+9, 0x1p-1074},               // the smallest argument of a non-zero result
    {-0x1.74910d52d3052p+9, 0.0},
    {-0x1.72p+9, 0x0.0000000000055p-1022},
    {-1000.0, 0.0},
};

const Known kLogSpecial[] = {
    {1.0, 0.0},
    {0.0, -kInf},
    {-0.0, -kInf},
    {kInf, kInf},
    {-1.0, kNaN},
    {-kInf, kNaN},
    {-0x1p-1074, kNaN},
    {0x1p-1074, -0x1.74385446d71c3p+9},
    {0x0.fffffffffffffp-1022, -0x1.6232bdd7abcd2p+9},
    {0x0.0000000000018p-1022, -0x1.72a189cf0df96p+9},
    {0x1p-1022, -0x1.6232bdd7abcd2p+9},
    {0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
    {0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
    {0x1.fffffffffffffp-1, -0x1p-53},
    {2.0, 0x1.62e42fefa39efp-1},
    {0.5, -0x1.62e42fefa39efp-1},
    {0x1.6a09e667f3bccp+0, 0x1.62e42fefa39eep-2}, // the neighbours of sqrt2
    {0x1.6a09e667f3bcdp+0, 0x1.62e42fefa39fp-2},
    {3.0, 0x1.193ea7aad030bp+0},
};

// The hardest to round found by the search (ORVEL_CR_SEARCH=3000000): exact results within the
// given share of an ulp of a midpoint between two doubles.
const Known kExpHard[] = {
    // rounding log(midpoint) near 1 back to a double
    {0x1.fffefffff0001p-37, 0x1.000000001p+0},   // 2^-55.3 ulp
    {0x1.fffdfffff8001p-38, 0x1.0000000008p+0},  // 2^-55.0 ulp
    {0x1.fffbfffffc001p-39, 0x1.0000000004p+0},  // 2^-55.0 ulp
    {0x1.fff7fffffe001p-40, 0x1.0000000002p+0},  // 2^-55.0 ulp
    {0x1.ffefffffff001p-41, 0x1.0000000001p+0},  // 2^-55.0 ulp
    {0x1.ffdfffffff801p-42, 0x1.00000000008p+0}, // 2^-55.0 ulp
    {0x1.ffbfffffffc01p-43, 0x1.00000000004p+0}, // 2^-55.0 ulp
    {0x1.ff7fffffffe01p-44, 0x1.00000000002p+0}, // 2^-55.0 ulp
    // the step's domain, 3e6 random candidates
    {0x1.1dc0048306bc4p+7, 0x1.1730a5ff9cc5cp+206},  // 2^-23.1 ulp
    {-0x1.53ce2ef66add3p+9, 0x1.715a6bd9e04bap-981}, // 2^-20.5 ulp
    {0x1.dd246ed83ed28p+6, 0x1.10fde1942aap+172},    // 2^-20.1 ulp
    {0x1.a1dbc3ae4e32cp+7, 0x1.56c8f510e073dp+301},  // 2^-19.6 ulp
};
const Known kLogHard[] = {
    // 1 stepped by a few ulps
    {0x1.ffffffffffffep-1, -0x1.0000000000001p-52}, // 2^-53.6 ulp
    {0x1.0000000000006p+0, 0x1.7fffffffffffcp-50},  // 2^-47.8 ulp
    {0x1.ffffffffffff4p-1, -0x1.8000000000005p-50}, // 2^-47.8 ulp
    {0x1.0000000000014p+0, 0x1.3fffffffffff4p-48},  // 2^-44.6 ulp
    {0x1.fffffffffffd8p-1, -0x1.400000000000dp-48}, // 2^-44.6 ulp
    {0x1.000000000001cp+0, 0x1.bffffffffffe8p-48},  // 2^-43.2 ulp
    {0x1.fffffffffffc8p-1, -0x1.c000000000019p-48}, // 2^-43.2 ulp
    {0x1.0000000000048p+0, 0x1.1ffffffffffd8p-46},  // 2^-41.1 ulp
    // the step's ratios, 3e6 random candidates
    {0x1.000000000408p+0, 0x1.01fffffffdf8p-38},  // 2^-25.6 ulp
    {0x1.fffffffff7fp-1, -0x1.0200000002081p-38}, // 2^-25.6 ulp
    {0x1.fffffffff7dp-1, -0x1.0600000002185p-38}, // 2^-25.5 ulp
    {0x1.000000000428p+0, 0x1.09fffffffdd74p-38}, // 2^-25.4 ulp
};

template <std::size_t N>
void ExpectAll(const Known (&table)[N], double (*f)(double), const char* name) {
    for (const Known& k : table)
        EXPECT_TRUE(Same(f(k.x), k.exact))
            << name << "(" << Hex(k.x) << ") = " << Hex(f(k.x)) << ", not " << Hex(k.exact);
}

TEST(ExpLog, SpecialValuesAndRangeEdges) {
    ExpectAll(kExpSpecial, Exp, "Exp");
    ExpectAll(kLogSpecial, Log, "Log");
    EXPECT_TRUE(std::isnan(Exp(kNaN)));
    EXPECT_TRUE(std::isnan(Log(kNaN)));
    EXPECT_FALSE(std::signbit(Exp(-kInf)));
}

TEST(ExpLog, HardestCasesFound) {
    ExpectAll(kExpHard, Exp, "Exp");
    ExpectAll(kLogHard, Log, "Log");
}

#if ORVEL_HAVE_MPFR

using orvel::testing::Fn;
using orvel::testing::Rounded;

double FromBits(std::uint64_t b) {
    return std::bit_cast<double>(b);
}

long FromEnvironment(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

int Threads() {
    const unsigned hw = std::thread::hardware_concurrency();
    return static_cast<int>(std::clamp(hw, 1u, 6u));
}

// The distance of two doubles in ulps (steps between neighbouring doubles).
std::uint64_t UlpsApart(double a, double b) {
    auto ordered = [](double d) {
        const auto u = Bits(d);
        return u >> 63 ? -static_cast<std::int64_t>(u & ~(std::uint64_t{1} << 63))
                       : static_cast<std::int64_t>(u);
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

struct Tally {
    long inputs = 0, wrong = 0;
    std::uint64_t worstUlps = 0;
    std::vector<std::string> faults;
};

using Source = std::function<double(std::mt19937_64&)>;

// count inputs from source, split over threads, each checked against MPFR.
Tally Sweep(Fn f, long count, const Source& source, std::uint64_t seed) {
    Tally all;
    std::mutex lock;
    const int threads = Threads();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            std::mt19937_64 rng(seed * 7919 + static_cast<std::uint64_t>(t));
            Tally mine;
            const long share = count / threads + (t < count % threads ? 1 : 0);
            for (long i = 0; i < share; ++i) {
                const double x = source(rng);
                const double got = f == Fn::Exp ? Exp(x) : Log(x);
                const double want = Rounded(f, x);
                ++mine.inputs;
                if (!Same(got, want)) {
                    ++mine.wrong;
                    mine.worstUlps = std::max(mine.worstUlps, UlpsApart(got, want));
                    if (mine.faults.size() < 5)
                        mine.faults.push_back(Hex(x) + ": " + Hex(got) + " instead of " +
                                              Hex(want));
                }
            }
            mpfr_free_cache(); // this thread's constants
            const std::lock_guard<std::mutex> g(lock);
            all.inputs += mine.inputs;
            all.wrong += mine.wrong;
            all.worstUlps = std::max(all.worstUlps, mine.worstUlps);
            for (auto& s : mine.faults)
                if (all.faults.size() < 10) all.faults.push_back(s);
        });
    for (auto& th : pool) th.join();
    return all;
}

double Uniform(std::mt19937_64& rng, double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// +-(1 + f) 2^-e, e uniform in [lo, hi]: every scale alike.
double Scaled(std::mt19937_64& rng, int lo, int hi) {
    const int e = std::uniform_int_distribution<int>(lo, hi)(rng);
    const double v = std::ldexp(Uniform(rng, 1, 2), -e);
    return rng() & 1 ? v : -v;
}

double RandomBits(std::mt19937_64& rng) {
    return FromBits(rng());
}

// The ratio the velocity law takes the logarithm of, for x = u/s.
double StepRatio(double x) {
    return std::fabs((x + 1) / (1 - x));
}

struct Family {
    const char* name;
    double share; // of the inputs per function
    Source source;
};

// Exp: the step's arguments 2x for |x| <= 350 (uniform, and every scale of small rapidity), the
// whole double range, the ranges of overflow and subnormal results, and tiny arguments.
const std::vector<Family>& ExpFamilies() {
    static const std::vector<Family> f = {
        {"step [-700, 700]", 0.3, [](auto& r) { return 2 * Uniform(r, -350, 350); }},
        {"step, small rapidity", 0.2, [](auto& r) { return 2 * Scaled(r, 0, 60); }},
        {"random bits", 0.15, RandomBits},
        {"overflow and subnormal results", 0.15,
         [](auto& r) { return r() & 1 ? Uniform(r, -746, -707) : Uniform(r, 709, 710); }},
        {"tiny", 0.2, [](auto& r) { return Scaled(r, 20, 1074); }},
    };
    return f;
}

// Log: the step's ratios |(x + 1)/(1 - x)| for |x| < 1 (uniform, small x of every scale, x
// near +-1), positive doubles of the whole range, subnormals, and the neighbours of 1.
const std::vector<Family>& LogFamilies() {
    static const std::vector<Family> f = {
        {"step ratio, uniform", 0.2, [](auto& r) { return StepRatio(Uniform(r, -1, 1)); }},
        {"step ratio, small x", 0.2, [](auto& r) { return StepRatio(Scaled(r, 0, 60)); }},
        {"step ratio, x near +-1", 0.1,
         [](auto& r) {
             const double d =
                 std::ldexp(Uniform(r, 1, 2), -std::uniform_int_distribution<int>(1, 53)(r));
             return StepRatio(r() & 1 ? 1 - d : d - 1);
         }},
        {"random positive bits", 0.2, [](auto& r) { return FromBits(r() >> 1); }},
        {"subnormal", 0.1, [](auto& r) { return FromBits(r() >> 12); }},
        {"near 1", 0.2,
         [](auto& r) {
             const auto k =
                 static_cast<double>(r() >> std::uniform_int_distribution<int>(11, 63)(r));
             return r() & 1 ? 1 + k * 0x1p-52 : 1 - k * 0x1p-53;
         }},
    };
    return f;
}

void SweepFamilies(Fn f, const std::vector<Family>& families, const char* fn) {
    const long total = FromEnvironment("ORVEL_CR_INPUTS", 1000000);
    long inputs = 0;
    std::uint64_t seed = 1;
    for (const Family& fam : families) {
        const auto count = static_cast<long>(static_cast<double>(total) * fam.share + 0.5);
        const Tally t = Sweep(f, count, fam.source, seed++);
        inputs += t.inputs;
        std::printf("%s, %s: %ld inputs, %ld not correctly rounded, worst %llu ulp\n", fn, fam.name,
                    t.inputs, t.wrong, static_cast<unsigned long long>(t.worstUlps));
        EXPECT_EQ(t.wrong, 0) << fn << ", " << fam.name;
        for (const auto& s : t.faults) ADD_FAILURE() << fn << "(" << s << ")";
    }
    EXPECT_GE(inputs, total - 10);
}

TEST(ExpLogAgainstMpfr, ExpOverItsDomains) {
    SweepFamilies(Fn::Exp, ExpFamilies(), "Exp");
}

TEST(ExpLogAgainstMpfr, LogOverItsDomains) {
    SweepFamilies(Fn::Log, LogFamilies(), "Log");
}

TEST(ExpLogAgainstMpfr, TablesOfKnownValuesAreCorrectlyRounded) {
    for (const Known& k : kExpSpecial)
        EXPECT_TRUE(Same(Rounded(Fn::Exp, k.x), k.exact)) << Hex(k.x);
    for (const Known& k : kExpHard) EXPECT_TRUE(Same(Rounded(Fn::Exp, k.x), k.exact)) << Hex(k.x);
    for (const Known& k : kLogSpecial)
        EXPECT_TRUE(Same(Rounded(Fn::Log, k.x), k.exact)) << Hex(k.x);
    for (const Known& k : kLogHard) EXPECT_TRUE(Same(Rounded(Fn::Log, k.x), k.exact)) << Hex(k.x);
}

// The accurate paths, which the fast ones leave to about one input in 10^4, on their own: one
// input for every 50 of the sweeps.
TEST(ExpLogAgainstMpfr, AccuratePathsAlone) {
    std::mt19937_64 rng(5);
    const long count = FromEnvironment("ORVEL_CR_INPUTS", 1000000) / 50;
    for (long i = 0; i < count; ++i) {
        const auto& ef = ExpFamilies()[static_cast<std::size_t>(i) % ExpFamilies().size()];
        const double x = ef.source(rng);
        if (std::isfinite(x) && x > -746 && x < 710 && std::fabs(x) > 0x1p-54) {
            ASSERT_TRUE(Same(orvel::numerics::detail::ExpAccurate(x), Rounded(Fn::Exp, x)))
                << Hex(x);
        }
        const auto& lf = LogFamilies()[static_cast<std::size_t>(i) % LogFamilies().size()];
        const double y = lf.source(rng);
        if (std::isfinite(y) && y > 0 && y != 1) {
            ASSERT_TRUE(Same(orvel::numerics::detail::LogAccurate(y), Rounded(Fn::Log, y)))
                << Hex(y);
        }
    }
}

// |approx - f(x)| / |f(x)| by MPFR at 300 bits, over the approximation's own bound.
double RelativeError(Fn f, double x, const orvel::numerics::detail::Approx& a) {
    mpfr_t in, exact, got;
    mpfr_inits2(300, in, exact, got, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(in, x, MPFR_RNDN);
    if (f == Fn::Exp)
        mpfr_exp(exact, in, MPFR_RNDN);
    else
        mpfr_log(exact, in, MPFR_RNDN);
    mpfr_set_d(got, a.hi, MPFR_RNDN);
    mpfr_add_d(got, got, a.lo, MPFR_RNDN);
    mpfr_mul_2si(got, got, a.exponent, MPFR_RNDN);
    mpfr_sub(got, got, exact, MPFR_RNDN);
    mpfr_div(got, got, exact, MPFR_RNDN);
    const double e = std::fabs(mpfr_get_d(got, MPFR_RNDN)) / a.bound;
    mpfr_clears(in, exact, got, static_cast<mpfr_ptr>(nullptr));
    return e;
}

// The fast paths stay within half the bounds their rounding tests rely on: a fault that makes
// them less accurate shows here long before it gives a wrong result.
TEST(ExpLogAgainstMpfr, FastPathsKeepTheirErrorBounds) {
    using orvel::numerics::detail::ExpApprox;
    using orvel::numerics::detail::LogApprox;
    std::mt19937_64 rng(6);
    double worstExp = 0, worstLog = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = i % 2 ? Uniform(rng, -707, 709) : Scaled(rng, 0, 53);
        worstExp = std::max(worstExp, RelativeError(Fn::Exp, x, ExpApprox(x)));
        const auto& lf = LogFamilies()[static_cast<std::size_t>(i) % LogFamilies().size()];
        const double y = lf.source(rng);
        if (y != 1 && std::isfinite(y) && y > 0)
            worstLog = std::max(worstLog, RelativeError(Fn::Log, y, LogApprox(y)));
    }
    std::printf("fast paths: worst error over its bound exp 2^%.2f, ln 2^%.2f\n",
                std::log2(worstExp), std::log2(worstLog));
    EXPECT_LT(worstExp, 0.5);
    EXPECT_LT(worstLog, 0.5);
}

// How close f(x) lies to a midpoint between two doubles, in ulps of the result (0.5 for a
// result on a double); results at or below 2^-1022 and exact ones count as easy.
double MidpointDistance(Fn f, double x) {
    mpfr_t in, y, frac;
    mpfr_inits2(320, in, y, frac, static_cast<mpfr_ptr>(nullptr));
    mpfr_set_d(in, x, MPFR_RNDN);
    if (f == Fn::Exp)
        mpfr_exp(y, in, MPFR_RNDN);
    else
        mpfr_log(y, in, MPFR_RNDN);
    double distance = 0.5;
    const double d = mpfr_get_d(y, MPFR_RNDN);
    if (std::isfinite(d) && std::fabs(d) >= 0x1p-1021 && !mpfr_zero_p(y)) {
        mpfr_sub_d(frac, y, d, MPFR_RNDN);
        int e = std::ilogb(d);
        // Below a power of two the ulp is half as large.
        if (std::scalbn(1.0, e) == std::fabs(d) && (mpfr_sgn(frac) < 0) == (d > 0)) --e;
        mpfr_mul_2si(frac, frac, 52 - e, MPFR_RNDN); // in ulps
        mpfr_abs(frac, frac, MPFR_RNDN);
        mpfr_d_sub(frac, 0.5, frac, MPFR_RNDN);
        distance = mpfr_get_d(frac, MPFR_RNDN);
    }
    mpfr_clears(in, y, frac, static_cast<mpfr_ptr>(nullptr));
    return distance;
}

// Candidates for hard cases. Near 0 and near 1 the Taylor terms beyond the first move the
// result by less than an ulp, so rounding log(midpoint) back to a double, or stepping 1 by a few
// ulps, lands results within a small share of an ulp of a midpoint far more often than chance.
struct SearchFamily {
    const char* name;
    Fn f;
    Source source;
};

double LogOfMidpoint(std::mt19937_64& r) {
    const int a = std::uniform_int_distribution<int>(0, 40)(r);
    const auto i = static_cast<double>((r() >> (63 - a)) | (std::uint64_t{1} << a));
    const bool above = r() & 1;
    mpfr_t m;
    mpfr_init2(m, 200);
    mpfr_set_d(m, 2 * i + 1, MPFR_RNDN);
    mpfr_mul_2si(m, m, above ? -53 : -54, MPFR_RNDN);
    if (above)
        mpfr_log1p(m, m, MPFR_RNDN);
    else {
        mpfr_neg(m, m, MPFR_RNDN);
        mpfr_log1p(m, m, MPFR_RNDN);
    }
    const double x = mpfr_get_d(m, MPFR_RNDN);
    mpfr_clear(m);
    return x;
}

const std::vector<SearchFamily>& SearchFamilies() {
    static const std::vector<SearchFamily> f = {
        {"exp of ln(midpoint near 1)", Fn::Exp, LogOfMidpoint},
        {"exp, step domain", Fn::Exp, [](auto& r) { return 2 * Uniform(r, -350, 350); }},
        {"ln near 1", Fn::Log,
         [](auto& r) {
             const int a = std::uniform_int_distribution<int>(1, 40)(r);
             const auto k = static_cast<double>((r() >> (63 - a)) | (std::uint64_t{1} << a));
             return r() & 1 ? 1 + k * 0x1p-52 : 1 - k * 0x1p-53;
         }},
        {"ln, step ratio", Fn::Log, [](auto& r) { return StepRatio(Scaled(r, 0, 40)); }},
    };
    return f;
}

struct Found {
    double x, distance;
};

std::vector<Found> Search(const SearchFamily& fam, long candidates, std::uint64_t seed, int keep) {
    std::vector<Found> best;
    std::mutex lock;
    const int threads = Threads();
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            std::mt19937_64 rng(seed * 104729 + static_cast<std::uint64_t>(t));
            std::vector<Found> mine;
            for (long i = t; i < candidates; i += threads) {
                const double x = fam.source(rng);
                if (std::any_of(mine.begin(), mine.end(), [x](const Found& c) { return c.x == x; }))
                    continue;
                const double want = Rounded(fam.f, x);
                const double got = fam.f == Fn::Exp ? Exp(x) : Log(x);
                EXPECT_TRUE(Same(got, want)) << fam.name << ": " << Hex(x);
                mine.push_back({x, MidpointDistance(fam.f, x)});
                std::sort(mine.begin(), mine.end(),
                          [](const Found& a, const Found& b) { return a.distance < b.distance; });
                if (mine.size() > static_cast<std::size_t>(keep)) mine.pop_back();
            }
            mpfr_free_cache();
            const std::lock_guard<std::mutex> g(lock);
            best.insert(best.end(), mine.begin(), mine.end());
        });
    for (auto& th : pool) th.join();
    std::sort(best.begin(), best.end(),
              [](const Found& a, const Found& b) { return a.distance < b.distance; });
    best.erase(std::unique(best.begin(), best.end(),
                           [](const Found& a, const Found& b) { return a.x == b.x; }),
               best.end());
    if (best.size() > static_cast<std::size_t>(keep)) best.resize(static_cast<std::size_t>(keep));
    return best;
}

// In CI a short search whose candidates are checked like any input; by hand (ORVEL_CR_SEARCH)
// a long one that prints its hardest cases as lines for the tables above.
TEST(ExpLogAgainstMpfr, SearchForHardCases) {
    const long candidates = FromEnvironment("ORVEL_CR_SEARCH", 20000);
    std::uint64_t seed = 11;
    for (const SearchFamily& fam : SearchFamilies()) {
        const auto found = Search(fam, candidates, seed++, 8);
        ASSERT_FALSE(found.empty());
        std::printf("%s: %ld candidates, closest to a midpoint 2^%.1f ulp\n", fam.name, candidates,
                    std::log2(found.front().distance));
        for (const Found& c : found)
            std::printf("    {%s, %s}, // 2^%.1f ulp\n", Hex(c.x).c_str(),
                        Hex(Rounded(fam.f, c.x)).c_str(), std::log2(c.distance));
    }
}

#else

TEST(ExpLogAgainstMpfr, NeedsMpfr) {
    GTEST_SKIP() << "MPFR is not available in this build: only the tables of known values ran";
}

#endif

} // namespace
