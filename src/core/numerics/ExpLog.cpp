// Correctly rounded exp and ln from IEEE basic operations and integer arithmetic only.
//
// Method (Ziv's two steps). A fast path evaluates the function in double-double arithmetic,
// with exact products from Veltkamp's splitting and Dekker's product (no fused multiply-add), to
// within a relative error bound; when every value within that bound of its result rounds to the
// same double (RoundsToHi), that double is the correctly rounded result. Otherwise (for about one
// of 2 * 10^4 of the step's arguments), an accurate path recomputes the value in 256-bit fixed
// point to better than 2^-150 relative and rounds it with the same kind of test. The
// hardest-to-round doubles known for exp and ln need less than 2^-120 relative accuracy, so the
// second test always decides; should it not, the nearest double of the fixed-point value is
// returned.
//
// Exp, fast path: x = k ln2/256 + r with k = round(256 x/ln2), |r| <= ln2/512 < 2^-9.5. ln2/256 is
// split into L1 + L2 + L3, L1 and L2 of at most 32 significant bits, so that k L1 and k L2 are
// exact for |k| < 2^21, and x - k L1 is exact (a multiple of 2^-62 below 2^-9); r = rh + rl to
// about 2^-100. exp(r) = 1 + rh + q + rl (1 + rh) with q = rh^2 (1/2 + rh/6 + ... + rh^4/720)
// in double (truncation below 2^-78, rounding below 2^-71.4 since q < 2^-20), and the result
// 2^(j/256) exp(r) with the table value as double-double (error 2^-106) and its product with rh
// exact. Total error below 2^-70; measured at most 2^-71; the bound used is 2^-68.
//
// Log, fast path: x = 2^E m with m in [1/sqrt2, sqrt2), j = round(512 (m - 1)), c = C/4096 with
// C = round(4096/(1 + j/512)); then r = m c - 1, |r| < 2^-9.3, is an integer times 2^-64 or
// 2^-65 that integer arithmetic gives exactly (as rh + rl). c = 1 for j = 0, so near x = 1
// nothing cancels. ln x = E ln2 - ln c + log1p(r) with ln2 in two parts (E ln2hi exact), -ln c
// from the table (double-double) and log1p(r) = rh - rh^2/2 + rh^3 (1/3 - rh/4 + ... - rh^5/8)
// + rl/(1 + rh), the square exact (truncation below 2^-77 relative). |ln x| >= 2^-10.1 unless
// E = j = 0, where the result is log1p(r) itself (|r| <= 2^-10 there). The cubic tail is off by
// at most 2^-51 of itself and the low sum by 2^-52 of the tail: below 2^-72 relative for j = 0,
// 2^-80.5 absolute and so 2^-70.5 relative for j = +-1, less beyond. Measured at most 2^-73; the
// bound used is 2^-69.
//
// Near 0 and 1, where slow bodies put most of the step's arguments, shorter paths: exp(x) for
// |x| < 2^-10 as 1 + x + x^2 (1/2 + ... + x^4/720), ln x for |x - 1| < 2^-10 as log1p(x - 1)
// above, each with an error bound in x (ExpNearZero, LogNearOne). Ratios 1 + d with d of few
// significant bits, common there, give ln within a tiny share of an ulp of a midpoint often
// (about 10^-3 of them within 2^-15 ulp); their tight bound still decides nearly all of them.
//
// Accurate paths: 256-bit unsigned fixed point with 240 fraction bits. exp(r), |r| <= 0.35, by
// halving r until it is below 2^-20, a Taylor polynomial of degree 12 and squaring back
// (relative error below 2^-218); ln by two Newton steps z += m exp(-z) - 1 from the fast path's
// estimate of ln m (quadratic convergence; absolute error below 2^-217), then E ln2 + z.
//
// These files are compiled with -ffp-contract=off like the rest of the core: a fused
// multiply-add would change the error-free transformations' results.

#include "numerics/ExpLog.h"

#include "numerics/ExpLogDetail.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace orvel::numerics {

using detail::Approx;

namespace {

using u64 = std::uint64_t;
using i64 = std::int64_t;
__extension__ using u128 = unsigned __int128;

constexpr u64 kSignMask = 0x8000'0000'0000'0000;
constexpr u64 kMantissaMask = 0x000f'ffff'ffff'ffff;
constexpr u64 kImplicitBit = 0x0010'0000'0000'0000;

double Abs(double x) {
    return std::bit_cast<double>(std::bit_cast<u64>(x) & ~kSignMask);
}

// 2^e for -1022 <= e <= 1023.
double Pow2(int e) {
    return std::bit_cast<double>(static_cast<u64>(e + 1023) << 52);
}

// ---- Error-free transformations (exact in round to nearest; operands far from overflow) ----

struct DD {
    double hi, lo;
};

// a + b = s + e exactly, for any a, b.
DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    const double e = (a - (s - bb)) + (b - bb);
    return {s, e};
}

// The same for |a| >= |b| (or a = 0).
DD FastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's split into two halves of at most 26 bits.
constexpr DD Split(double a) {
    const double t = 134217729.0 * a; // 2^27 + 1
    const double h = t - (t - a);
    return {h, a - h};
}

// a * a = p + e exactly.
DD TwoSquare(double a) {
    const double p = a * a;
    const DD x = Split(a);
    const double e = ((x.hi * x.hi - p) + 2 * (x.hi * x.lo)) + x.lo * x.lo;
    return {p, e};
}

// hi + lo, with |lo| <= ulp(hi)/2 and hi normal, is within eps |hi| of a value y. True when every
// such y rounds to hi: y stays strictly inside the half gaps to hi's neighbours (the gap towards
// zero is half as wide at a power of two). eps carries the margin for this test's own rounding.
bool RoundsToHi(double hi, double lo, double eps) {
    // Branch-free: the sign of the result and its place in the binade are data, not patterns.
    const u64 hb = std::bit_cast<u64>(hi);
    const u64 b = hb & ~kSignMask;
    const u64 e = b >> 52;
    const double halfUlp = std::bit_cast<double>((e - 53) << 52);
    const double gapTowardZero =
        std::bit_cast<double>((e - 53 - ((b & kMantissaMask) == 0 ? 1 : 0)) << 52);
    const double away = std::bit_cast<double>(std::bit_cast<u64>(lo) ^ (hb & kSignMask));
    const double err = eps * std::bit_cast<double>(b);
    return (away + err < halfUlp) & (err - away < gapTowardZero);
}

// ---- 256-bit fixed point: value = integer / 2^240, limbs least significant first ----

constexpr int kFrac = 240;

struct Fix {
    u64 w[4];
};

constexpr Fix kOne = {{0, 0, 0, u64{1} << 48}};
// ln 2 rounded to 240 fraction bits.
constexpr Fix kLn2Fix = {
    {0xb62d8a0d175b8babULL, 0xf6af40f343267298ULL, 0x79abc9e3b39803f2ULL, 0x0000b17217f7d1cfULL}};

bool Less(const Fix& a, const Fix& b) {
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    return false;
}

Fix Add(const Fix& a, const Fix& b) {
    Fix r{};
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 s = static_cast<u128>(a.w[i]) + b.w[i] + carry;
        r.w[i] = static_cast<u64>(s);
        carry = static_cast<u64>(s >> 64);
    }
    return r;
}

// a - b for a >= b.
Fix Sub(const Fix& a, const Fix& b) {
    Fix r{};
    u64 borrow = 0;
    for (int i = 0; i < 4; ++i) {
        const u64 d = a.w[i] - b.w[i];
        const u64 nb = (a.w[i] < b.w[i]) || (d < borrow) ? 1 : 0;
        r.w[i] = d - borrow;
        borrow = nb;
    }
    return r;
}

// a * b, truncated; the product must stay below 2^16.
Fix Mul(const Fix& a, const Fix& b) {
    u64 p[8] = {};
    for (int i = 0; i < 4; ++i) {
        u64 carry = 0;
        for (int j = 0; j < 4; ++j) {
            const u128 t = static_cast<u128>(a.w[i]) * b.w[j] + p[i + j] + carry;
            p[i + j] = static_cast<u64>(t);
            carry = static_cast<u64>(t >> 64);
        }
        p[i + 4] = carry;
    }
    Fix r{};
    for (int k = 0; k < 4; ++k) r.w[k] = (p[k + 3] >> 48) | (p[k + 4] << 16);
    return r;
}

Fix MulSmall(const Fix& a, u64 k) {
    Fix r{};
    u64 carry = 0;
    for (int i = 0; i < 4; ++i) {
        const u128 t = static_cast<u128>(a.w[i]) * k + carry;
        r.w[i] = static_cast<u64>(t);
        carry = static_cast<u64>(t >> 64);
    }
    return r;
}

// a / n, truncated.
constexpr Fix DivSmall(const Fix& a, u64 n) {
    Fix r{};
    u64 rem = 0;
    for (int i = 3; i >= 0; --i) {
        const u128 cur = (static_cast<u128>(rem) << 64) | a.w[i];
        r.w[i] = static_cast<u64>(cur / n);
        rem = static_cast<u64>(cur % n);
    }
    return r;
}

Fix ShiftRightOne(const Fix& a) {
    Fix r{};
    for (int i = 0; i < 4; ++i) r.w[i] = (a.w[i] >> 1) | (i < 3 ? a.w[i + 1] << 63 : 0);
    return r;
}

// Index of the highest set bit, -1 for 0.
int TopBit(const Fix& a) {
    for (int i = 3; i >= 0; --i)
        if (a.w[i] != 0) return 64 * i + 63 - std::countl_zero(a.w[i]);
    return -1;
}

// The 64 bits of a from bit q up (q >= 0).
u64 BitsFrom(const Fix& a, int q) {
    const int limb = q / 64, off = q % 64;
    if (limb >= 4) return 0;
    u64 v = a.w[limb] >> off;
    if (off != 0 && limb + 1 < 4) v |= a.w[limb + 1] << (64 - off);
    return v;
}

// m * 2^shift placed exactly; bits below 2^-240 are cut off.
Fix Place(u64 m, int shift) {
    Fix r{};
    if (shift < 0) {
        if (shift <= -64) return r;
        m >>= -shift;
        shift = 0;
    }
    const int limb = shift / 64, off = shift % 64;
    r.w[limb] = m << off;
    if (off != 0 && limb + 1 < 4) r.w[limb + 1] = m >> (64 - off);
    return r;
}

// |d| for finite |d| < 2^15, cut off below 2^-240.
Fix FromDouble(double d) {
    const u64 b = std::bit_cast<u64>(d) & ~kSignMask;
    const int e = static_cast<int>(b >> 52);
    if (e == 0) return Place(b, 1 - 1075 + kFrac); // subnormal (or zero)
    return Place((b & kMantissaMask) | kImplicitBit, e - 1075 + kFrac);
}

struct SignedFix {
    bool negative;
    Fix mag;
};

SignedFix AddSigned(const SignedFix& a, const SignedFix& b) {
    if (a.negative == b.negative) return {a.negative, Add(a.mag, b.mag)};
    if (Less(a.mag, b.mag)) return {b.negative, Sub(b.mag, a.mag)};
    return {a.negative, Sub(a.mag, b.mag)};
}

// 1/n! for n <= 12, each truncated (below one unit of 2^-240 off).
struct Factorials {
    Fix inverse[13];
};
constexpr Factorials MakeFactorials() {
    Factorials t{};
    t.inverse[0] = kOne;
    for (u64 n = 1; n <= 12; ++n) t.inverse[n] = DivSmall(t.inverse[n - 1], n);
    return t;
}
constexpr Factorials kFactorials = MakeFactorials();

// exp(+-y) for y <= 0.36: y halved s times to below 2^-20, a Taylor polynomial of degree 12
// (remainder below 2^-290), then s squarings. Relative error below 2^-218.
Fix ExpFix(bool negative, Fix y) {
    int s = 0;
    while (TopBit(y) >= kFrac - 20) {
        y = ShiftRightOne(y);
        ++s;
    }
    // Horner's scheme in +-y over the coefficients 1/n!; for -y the terms alternate, and every
    // partial sum stays positive since y < 1.
    Fix sum = kFactorials.inverse[12];
    for (int n = 11; n >= 0; --n) {
        const Fix t = Mul(y, sum);
        sum = negative ? Sub(kFactorials.inverse[n], t) : Add(kFactorials.inverse[n], t);
    }
    for (int i = 0; i < s; ++i) sum = Mul(sum, sum);
    return sum;
}

// v * 2^k rounded to the nearest double (ties up; they cannot occur here); v >= 2^-20.
double RoundOnce(const Fix& v, int k) {
    const int p = TopBit(v);
    const int e = p - kFrac + k; // v * 2^k lies in [2^e, 2^(e+1))
    if (e > 1023) return std::numeric_limits<double>::infinity();
    const bool normal = e >= -1022;
    const int q = normal ? p - 52 : -1074 - k + kFrac; // the lowest bit kept
    if (q - 1 > p) return 0;
    const u64 kept = BitsFrom(v, q) + (BitsFrom(v, q - 1) & 1);
    // For a normal result kept is in [2^52, 2^53]; a carry into 2^53 moves to the next binade
    // (or to infinity). A subnormal result that rounds up to 2^52 becomes the smallest normal.
    const u64 bits = normal ? (static_cast<u64>(e + 1022) << 52) + kept : kept;
    return std::bit_cast<double>(bits);
}

// v * 2^k, with v within err units of 2^-240 of the exact value, rounded to nearest.
double RoundFix(const Fix& v, int k, u64 err) {
    const Fix e = Place(err, 0);
    const double lo = RoundOnce(Sub(v, e), k);
    const double hi = RoundOnce(Add(v, e), k);
    return lo == hi ? lo : RoundOnce(v, k);
}

constexpr u64 kExpErrUnits = u64{1} << 26; // 2^-214 against results of at least 0.7
constexpr u64 kLogErrUnits = u64{1} << 26; // 2^-214 absolute

// ---- Exp ----

constexpr double kInvLn2 = 0x1.71547652b82fep+0;
constexpr double kInv256Ln2 = 0x1.71547652b82fep+8;
constexpr double kL1 = 0x1.62e42ffp-9; // ln2/256 = kL1 + kL2 + kL3
constexpr double kL2 = -0x1.718432a2p-43;
constexpr double kL3 = 0x1.3c7673007e5edp-77;
constexpr double kRoundShift = 0x1.8p52; // adding and subtracting it rounds to an integer

constexpr DD kExpTable[256] = {
    // 2^(j/256)
    {0x1p+0, 0x0p+0},
    {0x1.00b1afa5abcbfp+0, -0x1.4f6b2a7609f71p-55},
    {0x1.0163da9fb3335p+0, 0x1.b61299ab8cdb7p-54},
    {0x1.02168143b0281p+0, -0x1.2bf310fc54eb6p-55},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.037d42e11bbccp+0, 0x1.56811eeade11ap-57},
    {0x1.04315e86e7f85p+0, -0x1.0a31c1977c96ep-54},
    {0x1.04e5f72f654b1p+0, 0x1.4c3793aa0d08dp-55},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0650a0e3c1f89p+0, -0x1.5cb7b5799c397p-54},
    {0x1.0706b29ddf6dep+0, -0x1.c91dfe2b13c27p-55},
    {0x1.07bd42b72a836p+0, 0x1.32334544587p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.092bdf66607ep+0, -0x1.68063800a3fd1p-54},
    {0x1.09e3ecac6f383p+0, 0x1.1487818316136p-54},
    {0x1.0a9c79b1f3919p+0, 0x1.5d16c873d1d38p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0c0f145e46c85p+0, 0x1.4f98906d21cefp-54},
    {0x1.0cc922b7247f7p+0, 0x1.01edc16e24f71p-54},
    {0x1.0d83b23395decp+0, -0x1.bc14de43f316ap-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.0efa55fdfa9c5p+0, -0x1.49db9bc54021bp-54},
    {0x1.0fb66affed31bp+0, -0x1.b9bedc44ebd7bp-57},
    {0x1.1073028d7233ep+0, 0x1.d46eb1692fdd5p-55},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.11edbab5e2ab6p+0, -0x1.ca454f703fb72p-54},
    {0x1.12abdc06c31ccp+0, -0x1.1b514b36ca5c7p-58},
    {0x1.136a814f204abp+0, -0x1.7108fba48dcfp-57},
    {0x1.1429aaea92dep+0, -0x1.32fbf9af1369ep-54},
    {0x1.14e95934f312ep+0, -0x1.b91e839bf44abp-55},
    {0x1.15a98c8a58e51p+0, 0x1.2406ab9eeab0ap-55},
    {0x1.166a45471c3c2p+0, 0x1.8f23b82ea1a32p-58},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.17ed48695bbcp+0, 0x1.09e3fe2ac5a64p-56},
    {0x1.18af9388c8deap+0, -0x1.11023d1970f6cp-54},
    {0x1.1972658375d2fp+0, 0x1.4aadd85f17e08p-54},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1af99f8138a1cp+0, 0x1.7bf85a4b6928p-54},
    {0x1.1bbe084045cd4p+0, -0x1.95386352ef607p-54},
    {0x1.1c82f95281c6bp+0, 0x1.009778010f8c9p-54},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.1e0e75eb44027p+0, -0x1.6fdd8088cb6dep-54},
    {0x1.1ed5022fcd91dp+0, -0x1.1df98027bb78cp-54},
    {0x1.1f9c18438ce4dp+0, -0x1.bf524a097af5cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.212be3578a819p+0, 0x1.3592d2cfcaac9p-54},
    {0x1.21f49917ddc96p+0, 0x1.2a97e9494a5eep-55},
    {0x1.22bdda27912d1p+0, 0x1.d34fb5577d69fp-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.2451ffb82140ap+0, 0x1.acfcc911ca996p-55},
    {0x1.251ce4fb2a63fp+0, 0x1.ac155bef4f4a4p-55},
    {0x1.25e85711ece75p+0, 0x1.3e1a24ac31b2cp-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.2780e341ddf29p+0, 0x1.e067c05f9e76cp-54},
    {0x1.284dfe1f56381p+0, -0x1.a4c3a8c3f0d7ep-54},
    {0x1.291ba7591bb7p+0, -0x1.2cc7228401cbdp-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2ab8a66d10f13p+0, -0x1.95743191690a7p-54},
    {0x1.2b87fd0dad99p+0, -0x1.10adcd6381aa4p-59},
    {0x1.2c57e39771b2fp+0, -0x1.50145a6eb5124p-54},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.2df961f641589p+0, 0x1.d16cffbbce198p-54},
    {0x1.2ecafa93e2f56p+0, 0x1.1ca0f45d52383p-56},
    {0x1.2f9d24abd886bp+0, -0x1.53c55532bda93p-57},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.31432edeeb2fdp+0, 0x1.959a3f3f3fcd1p-55},
    {0x1.32170fc4cd831p+0, 0x1.a9ce78e18047cp-55},
    {0x1.32eb83ba8ea32p+0, -0x1.c45e83cb4f318p-54},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.3496266e3fa2dp+0, -0x1.35a75930881a4p-55},
    {0x1.356c55f929ff1p+0, -0x1.b5cee5c4e4628p-55},
    {0x1.36431a2de883bp+0, -0x1.c3144a06cb85ep-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.37f26231e754ap+0, -0x1.9f5ca9eceb23cp-54},
    {0x1.38cae6d05d866p+0, -0x1.e958d3c9904bdp-54},
    {0x1.39a401b7140efp+0, -0x1.9a9a5fc8e2934p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3b57fbfec6cf4p+0, 0x1.54c66e26fff18p-54},
    {0x1.3c32dc313a8e5p+0, -0x1.efff8375d29c3p-54},
    {0x1.3d0e544ede173p+0, 0x1.fe8d08c284c71p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.3ec70df1c5175p+0, -0x1.af6637b8c9bcap-55},
    {0x1.3fa4504ac801cp+0, -0x1.7d023f956f9f3p-54},
    {0x1.40822c367a024p+0, 0x1.bddf8b6f4d048p-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.423fb2709468ap+0, -0x1.8462dc0b314ddp-54},
    {0x1.431f5d950a897p+0, -0x1.1c7dde35f7999p-55},
    {0x1.43ffa3f84b9d4p+0, 0x1.880be9704c003p-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59},
    {0x1.45c2042a7d232p+0, -0x1.8641982fb1f8ep-57},
    {0x1.46a41ed1d0057p+0, 0x1.c944bd1648a76p-54},
    {0x1.4786d668b3237p+0, -0x1.c20f0ed445733p-54},
    {0x1.486a2b5c13cdp+0, 0x1.3c1a3b69062fp-56},
    {0x1.494e1e192aed2p+0, -0x1.3b2895e499eap-55},
    {0x1.4a32af0d7d3dep+0, 0x1.9cb62f3d1be56p-54},
    {0x1.4b17dea6db7d7p+0, -0x1.125b87f2897fp-55},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4ce41b817c114p+0, 0x1.05e29690abd5dp-54},
    {0x1.4dcb299fddd0dp+0, 0x1.8ecdbbc6a7833p-54},
    {0x1.4eb2d81d8abffp+0, -0x1.5257d2e5d7a52p-54},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.508417f4531eep+0, 0x1.a249b49b7465fp-56},
    {0x1.516daa2cf6642p+0, -0x1.f768569bd93efp-55},
    {0x1.5257de83f4eefp+0, -0x1.c998d43efef71p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.542e2f4f6ad27p+0, 0x1.7926d192d5f7ep-55},
    {0x1.551a4ca5d920fp+0, -0x1.d689cefede59bp-55},
    {0x1.56070dde910d2p+0, -0x1.0fb6e168eebfp-54},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.57e27dbe2c4cfp+0, -0x1.0b98c8a57b9c4p-54},
    {0x1.58d12d497c7fdp+0, 0x1.295e15b9a1de8p-55},
    {0x1.59c0827ff07ccp+0, -0x1.7e2cee467e60fp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5ba11fba87a03p+0, -0x1.b77a14c233e1ap-54},
    {0x1.5c9268a5946b7p+0, 0x1.c4b1b816986a2p-60},
    {0x1.5d84590998b93p+0, -0x1.cd6a7a8b45643p-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.5f6a320dceb71p+0, -0x1.9eadde3cdcf92p-55},
    {0x1.605e1b976dc09p+0, -0x1.3e2429b56de47p-54},
    {0x1.6152ae6cdf6f4p+0, 0x1.e4b3e4ab84c27p-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.633dd1d1929fdp+0, 0x1.84710beb964e5p-54},
    {0x1.6434634ccc32p+0, -0x1.c483c759d8933p-55},
    {0x1.652b9febc8fb7p+0, -0x1.ae3d5c9a73e09p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.671c1c70833f6p+0, -0x1.e8732586c6134p-55},
    {0x1.68155d44ca973p+0, 0x1.038ae44f73e65p-57},
    {0x1.690f4b19e9538p+0, 0x1.804bd9aeb445dp-55},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6b052fa75173ep+0, 0x1.a38f52c9a9d0ep-56},
    {0x1.6c012750bdabfp+0, -0x1.2895667ff0b0dp-56},
    {0x1.6cfdcddd47645p+0, 0x1.c7aa9b6f17309p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.6ef9298593ae5p+0, -0x1.0b9749e1ac8b2p-54},
    {0x1.6ff7df9519484p+0, -0x1.83c0f25860ef6p-55},
    {0x1.70f7466f42e87p+0, 0x1.9d644d45aa65fp-58},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.72f8286ead08ap+0, -0x1.20aa02cd62c72p-54},
    {0x1.73f9a48a58174p+0, -0x1.0a8d96c65d53cp-54},
    {0x1.74fbd35d7cbfdp+0, 0x1.047fd618a6e1cp-54},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.77024b1ab6e09p+0, 0x1.b7877169147f8p-54},
    {0x1.780694fde5d3fp+0, 0x1.866b80a02162dp-54},
    {0x1.790b938ac1cf6p+0, 0x1.349a862aadd3ep-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7b17b0976cfdbp+0, -0x1.bebb58468dc88p-54},
    {0x1.7c1ed0130c132p+0, 0x1.f124cd1164dd6p-54},
    {0x1.7d26a62ff86fp+0, 0x1.1bddbfb72b8b4p-54},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.7f3878491c491p+0, -0x1.07f11cf9311aep-55},
    {0x1.80427543e1a12p+0, -0x1.27c86626d972bp-54},
    {0x1.814d2add106d9p+0, 0x1.464370d151d4dp-54},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8364c1eb941f7p+0, 0x1.99b9a31df2bd5p-54},
    {0x1.8471a4623c7adp+0, -0x1.8d684a341cdfbp-55},
    {0x1.857f4179f5b21p+0, -0x1.ba748f8b216dp-58},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.879cad931a436p+0, 0x1.5d2d7d2db47bdp-55},
    {0x1.88ac7d98a6699p+0, 0x1.994c2f37cb53ap-54},
    {0x1.89bd0a478580fp+0, 0x1.d53954475202bp-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8be05bad61778p+0, 0x1.ecb5efc43446ep-54},
    {0x1.8cf3216b5448cp+0, -0x1.0d55e32e9e3aap-56},
    {0x1.8e06a5e0866d9p+0, -0x1.7114a6fc9b2e6p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.902fed0282c8ap+0, 0x1.592ca85fe3fd2p-54},
    {0x1.9145b0b91ffc6p+0, -0x1.dd6792e582524p-54},
    {0x1.925c353aa2fe2p+0, -0x1.3455fa639db7fp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.948b82b5f98e5p+0, -0x1.dc3d6797d2d99p-55},
    {0x1.95a44cbc8520fp+0, -0x1.64b7c96a5f039p-56},
    {0x1.96bdd9a7670b3p+0, -0x1.ba5967f19c896p-58},
    {0x1.97d829fde4e5p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.98f33e47a22a2p+0, 0x1.cabdaa24c78edp-56},
    {0x1.9a0f170ca07bap+0, -0x1.173bd91cee632p-54},
    {0x1.9b2bb4d53fe0dp+0, -0x1.dd84e4df6d518p-54},
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56},
    {0x1.9d674194bb8d5p+0, -0x1.516bea3dd8233p-54},
    {0x1.9e86319e32323p+0, 0x1.824ca78e64c6ep-56},
    {0x1.9fa5e8d07f29ep+0, -0x1.4a9ceaaf1facep-55},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a1e7aed8eb8bbp+0, 0x1.c6618ee8be70ep-54},
    {0x1.a309bec4a2d33p+0, 0x1.6305c7ddc36abp-54},
    {0x1.a42c980460ad8p+0, -0x1.aa780589fb12p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a674a8af46052p+0, 0x1.50f5630670366p-57},
    {0x1.a799e1330b358p+0, 0x1.bcb7ecac563c7p-54},
    {0x1.a8bfe53c12e59p+0, -0x1.4f867b2ba15a9p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ab0e521356ebap+0, 0x1.89c31dae94545p-55},
    {0x1.ac36bbfd3f37ap+0, -0x1.f9234cae76cdp-55},
    {0x1.ad5ff3a3c2774p+0, 0x1.7ef3bb6b1b8e5p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.afb4ce622f2ffp+0, -0x1.4b2fc0f315ecdp-54},
    {0x1.b0e07298db666p+0, -0x1.bdef54c80e425p-54},
    {0x1.b20ce6c9a8952p+0, 0x1.4dd024a0756ccp-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b468415b749b1p+0, -0x1.f763de9df7c9p-56},
    {0x1.b59728de5593ap+0, -0x1.c71dfbbba6de3p-54},
    {0x1.b6c6e29f1c52ap+0, 0x1.2a8f352883f6ep-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.b928cf22749e4p+0, -0x1.b721654cb65c6p-54},
    {0x1.ba5b030a1064ap+0, -0x1.efcd30e54292ep-54},
    {0x1.bb8e0b79a6f1fp+0, -0x1.f52d1c9696205p-60},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.bdf69c3f3a207p+0, -0x1.c262360ea5b52p-60},
    {0x1.bf2c25bd71e09p+0, -0x1.efdca3f6b9c73p-54},
    {0x1.c06286141b33dp+0, -0x1.d8a5aa1fbca34p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c2d1cd9fa652cp+0, -0x1.6e51617c8a5d7p-54},
    {0x1.c40ab5fffd07ap+0, 0x1.b4537e083c60ap-54},
    {0x1.c544778fafb22p+0, 0x1.12f072493b5afp-54},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.c7ba88988c933p+0, -0x1.e76bbbe255559p-55},
    {0x1.c8f6d9406e7b5p+0, 0x1.1acbc48805c44p-56},
    {0x1.ca3405751c4dbp+0, -0x1.7f2bed10d08f5p-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.ccb0f2e6d1675p+0, -0x1.d220f86009093p-56},
    {0x1.cdf0b555dc3fap+0, -0x1.dd83b53829d72p-55},
    {0x1.cf3155b5bab74p+0, -0x1.a08e9b86dff57p-54},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d1b532b08c968p+0, 0x1.55636219a36eep-54},
    {0x1.d2f87080d89f2p+0, -0x1.d487b719d8578p-54},
    {0x1.d43c8eacaa1d6p+0, 0x1.3db53bf5a1614p-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.d6c76e862e6d3p+0, 0x1.fe87a4a8165ap-58},
    {0x1.d80e316c98398p+0, -0x1.11ec18beddfe8p-54},
    {0x1.d955d71ff6075p+0, 0x1.a052dbb9af6bep-54},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dbe7cd63a8315p+0, -0x1.b76f1926b8be4p-54},
    {0x1.dd321f301b46p+0, 0x1.2da5778f018c3p-54},
    {0x1.de7d5641c0658p+0, -0x1.ca5528e79ba8fp-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e11676b197d17p+0, -0x1.2b529bd5c7f44p-56},
    {0x1.e264614f5a129p+0, -0x1.7b627817a1496p-54},
    {0x1.e3b333b16ee12p+0, -0x1.9f4a431fdc68bp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.e653924676d76p+0, -0x1.63ff87522b735p-55},
    {0x1.e7a51fbc74c83p+0, 0x1.2d522ca0c8de2p-54},
    {0x1.e8f7977cdb74p+0, -0x1.1089480b054b1p-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.eb9f4867cca6ep+0, 0x1.4832f2293e4f2p-54},
    {0x1.ecf482d8e67f1p+0, -0x1.c93f3b411ad8cp-54},
    {0x1.ee4aaa218851p+0, 0x1.1c68da487568dp-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6bp-54},
    {0x1.f0f9c1cb6412ap+0, -0x1.3220065181d45p-54},
    {0x1.f252b376bba97p+0, 0x1.3a1a5bf0d8e43p-54},
    {0x1.f3ac948dd7274p+0, -0x1.95a5a3ed837dep-56},
    {0x1.f50765b6e454p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.f6632798844f8p+0, 0x1.fa37b3539343ep-54},
    {0x1.f7bfdad9cbe14p+0, -0x1.dbb12d006350ap-54},
    {0x1.f91d802243c89p+0, -0x1.12ea8a779f689p-57},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
    {0x1.fbdba3692d514p+0, -0x1.9677315098eb6p-56},
    {0x1.fd3c22b8f71f1p+0, 0x1.2eb74966579e7p-57},
    {0x1.fe9d96b2a23d9p+0, 0x1.4a6037442fde3p-56},
};

// The table's high parts split in halves once, for the exact product with them.
// The table's high parts split in halves once, for the exact products with them.
struct ExpSplit {
    DD entry[256];
};
constexpr ExpSplit MakeExpSplit() {
    ExpSplit t{};
    for (int j = 0; j < 256; ++j) t.entry[j] = Split(kExpTable[j].hi);
    return t;
}
constexpr ExpSplit kExpSplit = MakeExpSplit();

[[gnu::always_inline]] inline Approx ExpFast(double x) {
    const double shifted = x * kInv256Ln2 + kRoundShift;
    const double kd = shifted - kRoundShift;
    // k sits in the low bits of shifted, as 2^51 + k.
    const i64 k = static_cast<i64>(std::bit_cast<u64>(shifted) - std::bit_cast<u64>(kRoundShift));
    const double r1 = x - kd * kL1;
    const DD r = TwoSum(r1, -(kd * kL2));
    const double rh = r.hi;
    const double rl = r.lo - kd * kL3;
    // exp(rh + rl) - 1 - rh = q + rl (1 + rh), up to 2^-78.
    const double q =
        (rh * rh) * (0.5 + rh * (1.0 / 6 + rh * (1.0 / 24 + rh * (1.0 / 120 + rh * (1.0 / 720)))));
    const double small = q + (rl + rh * rl);
    // 2^(j/256) exp(r) = t.hi + t.hi rh (exact) + t.hi small + t.lo exp(r)
    const DD t = kExpTable[k & 255];
    const DD th = kExpSplit.entry[k & 255];
    const DD rs = Split(rh);
    const double ph = t.hi * rh;
    const double pl = ((th.hi * rs.hi - ph) + th.hi * rs.lo + th.lo * rs.hi) + th.lo * rs.lo;
    const double lo = pl + (t.lo + (t.hi * small + t.lo * (rh + small)));
    const DD r0 = FastTwoSum(t.hi, ph);
    const DD res = FastTwoSum(r0.hi, r0.lo + lo);
    return {res.hi, res.lo, static_cast<int>(k >> 8), detail::kExpBound};
}

// The fast paths are inlined into Exp and Log (a returned Approx would otherwise pass through
// memory); the rare accurate paths stay out of line, so they do not weigh on the fast ones.
[[gnu::noinline]] double ExpSlow(double x) {
    const bool negative = x < 0;
    const i64 k = static_cast<i64>(x * kInvLn2 + (negative ? -0.5 : 0.5));
    const Fix ax = FromDouble(x);
    const Fix kln2 = MulSmall(kLn2Fix, static_cast<u64>(negative ? -k : k));
    // r = x - k ln2; x and k have the same sign.
    const bool below = Less(ax, kln2);
    const Fix r = below ? Sub(kln2, ax) : Sub(ax, kln2);
    return RoundFix(ExpFix(negative != below, r), static_cast<int>(k), kExpErrUnits);
}

// ---- Log ----

constexpr double kLn2Hi = 0x1.62e42fefa38p-1; // 42 bits: E * kLn2Hi is exact
constexpr double kLn2Lo = 0x1.ef35793c7673p-45;
constexpr int kLogFirst = -150; // j of the table's first entry

struct LogEntry {
    std::int32_t c; // round(4096 / (1 + j/512))
    DD minusLnC;    // -ln(c / 4096)
};

constexpr LogEntry kLogTable[] = {
    {5793, {-0x1.62f570a538aabp-2, -0x1.eeb126251944fp-58}},
    {5777, {-0x1.6020689b1c74dp-2, -0x1.e0e33042ec134p-58}},
    {5761, {-0x1.5d495dcacd6f1p-2, 0x1.28953dda2cca8p-63}},
    {5746, {-0x1.5a9ded96bc65p-2, 0x1.c04ec2e48f4d5p-57}},
    {5730, {-0x1.57c2f53b05209p-2, -0x1.4c017c2a52127p-57}},
    {5714, {-0x1.54e5f19e5bde4p-2, 0x1.8a73613f800ddp-63}},
    {5699, {-0x1.5234e0670a525p-2, -0x1.07a43681b2b27p-57}},
    {5683, {-0x1.4f53de9d24b18p-2, -0x1.4d4cd2cc035d4p-59}},
    {5668, {-0x1.4c9f09e152c3cp-2, -0x1.10c78fe91038bp-56}},
    {5653, {-0x1.49e85f23bbf99p-2, -0x1.3239056cd3892p-57}},
    {5638, {-0x1.472fdbe4fd3f2p-2, -0x1.b2629fc10f5b7p-56}},
    {5622, {-0x1.4446dddb9775ep-2, -0x1.e34224b4e750fp-56}},
    {5607, {-0x1.418a821a4c2a9p-2, 0x1.ab579900d83b6p-56}},
    {5592, {-0x1.3ecc460ef5f5p-2, 0x1.4313e09807affp-58}},
    {5578, {-0x1.3c3b2736b3f61p-2, 0x1.747a74f77e325p-57}},
    {5563, {-0x1.39794346979ccp-2, 0x1.b871970264e26p-56}},
    {5548, {-0x1.36b5776bc1117p-2, 0x1.a1e958f770386p-56}},
    {5533, {-0x1.33efc101dbbep-2, -0x1.4ce40ae6e981dp-63}},
    {5519, {-0x1.31579e142ddbp-2, -0x1.92d2c961708bdp-56}},
    {5504, {-0x1.2e8e2bae11d31p-2, 0x1.8f4cdb95ebdf9p-56}},
    {5490, {-0x1.2bf287cc41362p-2, 0x1.6156c4e26290bp-58}},
    {5476, {-0x1.29552f81ff523p-2, -0x1.301771c407dbfp-56}},
    {5461, {-0x1.268620f34d63dp-2, -0x1.2e662ed438b2ep-58}},
    {5447, {-0x1.23e5398b931dp-2, -0x1.d3331000bcafep-56}},
    {5433, {-0x1.214296d0898d2p-2, -0x1.d67f9b4135c44p-56}},
    {5419, {-0x1.1e9e3678891f4p-2, -0x1.51d6e1f04c8fbp-56}},
    {5405, {-0x1.1bf816355eb94p-2, 0x1.0958a02185c47p-56}},
    {5391, {-0x1.195033b43fa99p-2, -0x1.c666783d93b26p-56}},
    {5377, {-0x1.16a68c9dbd6d5p-2, -0x1.b3521f6f7694bp-58}},
    {5364, {-0x1.142bfeb9a0474p-2, 0x1.9e7a4a75619eep-56}},
    {5350, {-0x1.117ee81dfe4c4p-2, 0x1.10eba2e6869b7p-57}},
    {5336, {-0x1.0ed005f657da4p-2, -0x1.c56bd2abfe82ap-56}},
    {5323, {-0x1.0c50965e74646p-2, 0x1.b8075477daab5p-56}},
    {5309, {-0x1.099e371c0bc82p-2, 0x1.9f2684d93ab38p-59}},
    {5296, {-0x1.071b85fcd590dp-2, -0x1.d1707f97bde8p-58}},
    {5282, {-0x1.0465a08154ffap-2, 0x1.05f0ad83878e2p-56}},
    {5269, {-0x1.01dfa5529a4b6p-2, -0x1.5d563713318bep-56}},
    {5256, {-0x1.feb0233e607ccp-3, -0x1.6e32d5e8c707fp-57}},
    {5243, {-0x1.f99dc6c23b409p-3, -0x1.f3dd09792dd7bp-57}},
    {5230, {-0x1.f488311d1b493p-3, 0x1.058a0d0c0c448p-57}},
    {5217, {-0x1.ef6f5e338c2b4p-3, 0x1.c91e4bce58918p-58}},
    {5204, {-0x1.ea5349e23ac0ep-3, 0x1.b2ce30cd2d061p-58}},
    {5191, {-0x1.e533effde1014p-3, -0x1.489af90893273p-57}},
    {5178, {-0x1.e0114c533197fp-3, 0x1.4990bcaac412fp-59}},
    {5165, {-0x1.daeb5aa6c33ap-3, -0x1.64c0bcfcad0abp-60}},
    {5153, {-0x1.d627d7c1b2da7p-3, 0x1.41d2fa017c9e1p-57}},
    {5140, {-0x1.d0fb7f2255e51p-3, 0x1.4ac818ceca4c4p-57}},
    {5128, {-0x1.cc320c0176502p-3, -0x1.039a653793a85p-57}},
    {5115, {-0x1.c6ff3c6efcf71p-3, 0x1.99035df024fb6p-57}},
    {5103, {-0x1.c22fca31887ddp-3, -0x1.58817bad161d4p-64}},
    {5090, {-0x1.bcf6736f7d6c7p-3, -0x1.76b0a6e1c43a2p-60}},
    {5078, {-0x1.b820f2fc7e508p-3, -0x1.77bcc3821db0fp-57}},
    {5066, {-0x1.b34885022e81ep-3, 0x1.5e99b6f2309fap-58}},
    {5053, {-0x1.ae05669628825p-3, -0x1.b09879b60e908p-58}},
    {5041, {-0x1.a926d3a4ad563p-3, -0x1.942f48aa70ea9p-57}},
    {5029, {-0x1.a4454820d19fap-3, 0x1.89c33fab39712p-58}},
    {5017, {-0x1.9f60c068455e5p-3, -0x1.55f07d3794c64p-57}},
    {5005, {-0x1.9a7938d209947p-3, -0x1.63756352dcf6dp-57}},
    {4993, {-0x1.958eadae5fd89p-3, -0x1.7a844e05c5048p-58}},
    {4981, {-0x1.90a11b46b9b56p-3, -0x1.01375545b6e9ap-63}},
    {4970, {-0x1.8c19fe2982058p-3, 0x1.fe1f2836ed575p-57}},
    {4958, {-0x1.8726935acac62p-3, -0x1.764c6465f6264p-57}},
    {4946, {-0x1.8230164c1a332p-3, 0x1.14bad17a5bddbp-57}},
    {4934, {-0x1.7d36832b8f0e3p-3, 0x1.74cf74e521faap-58}},
    {4923, {-0x1.78a4584c00cf2p-3, 0x1.5058157a3785cp-61}},
    {4911, {-0x1.73a4d01722e5cp-3, 0x1.9403e4d3a5052p-57}},
    {4900, {-0x1.6f0d28ae56b4cp-3, 0x1.906d99184b992p-57}},
    {4888, {-0x1.6a079d0f7aad2p-3, 0x1.eedcbac2a7f18p-62}},
    {4877, {-0x1.656a6be1dd2d9p-3, -0x1.e41a4408638d8p-57}},
    {4866, {-0x1.60ca8fe8858afp-3, -0x1.2287fa61504fp-57}},
    {4855, {-0x1.5c28060c46b76p-3, -0x1.c6e9c1d0af78cp-57}},
    {4843, {-0x1.57168c4aff0e6p-3, 0x1.2e7b6fdae802cp-58}},
    {4832, {-0x1.526e5e3a1b438p-3, 0x1.746ff8a470d3ap-57}},
    {4821, {-0x1.4dc378969b1c1p-3, -0x1.ad9bb79187618p-58}},
    {4810, {-0x1.4915d832fb562p-3, 0x1.dc00d79ec3456p-57}},
    {4799, {-0x1.446579dc223dep-3, 0x1.c2a5423d9a9f7p-57}},
    {4788, {-0x1.3fb25a59528cbp-3, 0x1.065329c022936p-58}},
    {4777, {-0x1.3afc766c1e21p-3, 0x1.2bf469fab63cap-58}},
    {4766, {-0x1.3643cad0588f1p-3, 0x1.c37b3480acbdbp-58}},
    {4755, {-0x1.3188543c098a1p-3, -0x1.51c0051368273p-58}},
    {4745, {-0x1.2d38907e04e98p-3, 0x1.71ba8379c8169p-57}},
    {4734, {-0x1.2877bbc0b6ba6p-3, 0x1.7205e9247dde8p-60}},
    {4723, {-0x1.23b412580b40dp-3, 0x1.d013c9e6fa1d4p-57}},
    {4713, {-0x1.1f5cd21a0d938p-3, -0x1.14d5ddc4da66ep-57}},
    {4702, {-0x1.1a93b7d42f611p-3, 0x1.77e9d8abe639fp-57}},
    {4692, {-0x1.16377fb124192p-3, 0x1.e540be89c1eaap-59}},
    {4681, {-0x1.1168e8127e327p-3, 0x1.e487351a45ac2p-57}},
    {4671, {-0x1.0d07ac9dcbcf8p-3, 0x1.3bdf113483a79p-57}},
    {4660, {-0x1.08338affa282ap-3, 0x1.86a6fb83b1dbap-57}},
    {4650, {-0x1.03cd40a51ac0dp-3, -0x1.2f3828ce0d1ffp-57}},
    {4640, {-0x1.fec9131dbeabbp-4, 0x1.5746b9981b36cp-58}},
    {4629, {-0x1.f510466fd80bfp-4, -0x1.b95ae75fde97ep-58}},
    {4619, {-0x1.ec3497b497cc6p-4, -0x1.fc7c7a7e8fb1dp-59}},
    {4609, {-0x1.e353fec9a2699p-4, 0x1.84447930b489ep-62}},
    {4599, {-0x1.da6e7637c46a1p-4, 0x1.536ae3e558707p-62}},
    {4589, {-0x1.d183f87ea737cp-4, -0x1.46a84404a2c41p-58}},
    {4579, {-0x1.c8948014bcb6ap-4, 0x1.1d390b1209438p-58}},
    {4569, {-0x1.bfa007672aa23p-4, 0x1.745a21d1323b7p-58}},
    {4559, {-0x1.b6a688d9b5b17p-4, -0x1.7fcef8959605cp-58}},
    {4549, {-0x1.ada7fec6ac801p-4, -0x1.01a5d7c4daf48p-59}},
    {4539, {-0x1.a4a4637ed23bdp-4, -0x1.dbceb1886c7adp-58}},
    {4529, {-0x1.9b9bb14949167p-4, 0x1.cdb2f79dfe743p-59}},
    {4520, {-0x1.9375e55595edep-4, 0x1.e463f9e4dd92p-59}},
    {4510, {-0x1.8a6377a915c29p-4, 0x1.1296e6f9d7a43p-58}},
    {4500, {-0x1.814be23f8c036p-4, -0x1.1c0ed417efe41p-58}},
    {4491, {-0x1.7918a1bf981d6p-4, -0x1.11d0f40e3571p-59}},
    {4481, {-0x1.6ff7309f8c003p-4, -0x1.e33329e6eb569p-60}},
    {4472, {-0x1.67bb0726ec0fcp-4, 0x1.b692c214ddbecp-58}},
    {4462, {-0x1.5e8fa4d8591c7p-4, 0x1.8fb947780f93dp-63}},
    {4453, {-0x1.564a7ef514311p-4, -0x1.9517cbf10719p-59}},
    {4443, {-0x1.4d1515b987ce3p-4, -0x1.7e8e050b54adap-62}},
    {4434, {-0x1.44c6dfb9b7606p-4, -0x1.75f0688514f9bp-58}},
    {4424, {-0x1.3b87598b1b6eep-4, 0x1.594aca31297a3p-61}},
    {4415, {-0x1.332fff7bd1f18p-4, -0x1.41527a4ec5456p-59}},
    {4406, {-0x1.2ad449eff2316p-4, 0x1.d72f82dc39cap-59}},
    {4397, {-0x1.22743457a9c8ep-4, 0x1.4bdf5146181b1p-58}},
    {4387, {-0x1.1920bc3d1a6dep-4, 0x1.e62a516a022f8p-60}},
    {4378, {-0x1.10b75afd660c6p-4, -0x1.7330e591f579p-60}},
    {4369, {-0x1.08498b51e39b1p-4, -0x1.9875409b62802p-59}},
    {4360, {-0x1.ffae9119b9303p-5, -0x1.ba13162a9c446p-60}},
    {4351, {-0x1.eec11bf25b908p-5, -0x1.4024b5ed25318p-59}},
    {4342, {-0x1.ddcaadb46ef1bp-5, -0x1.09ab6f79cf161p-62}},
    {4333, {-0x1.cccb3cd79b2f5p-5, -0x1.8b99b50357323p-60}},
    {4324, {-0x1.bbc2bfc44f417p-5, -0x1.e5bafa0943c21p-60}},
    {4315, {-0x1.aab12cd3a0c23p-5, 0x1.bc09d312f8433p-60}},
    {4306, {-0x1.99967a4f2b1c8p-5, -0x1.976b97544edd3p-59}},
    {4297, {-0x1.88729e70ee637p-5, -0x1.384b6b371763cp-60}},
    {4289, {-0x1.792e93e5199edp-5, 0x1.a883781558c79p-59}},
    {4280, {-0x1.67f94f094bd98p-5, -0x1.f3e7e4ed6b2d6p-60}},
    {4271, {-0x1.56bac43ed7f9ap-5, 0x1.5c8202e48debep-61}},
    {4263, {-0x1.475ee9a0b0b6fp-5, -0x1.1f75516ef3455p-59}},
    {4254, {-0x1.360ebf5d83765p-5, -0x1.9281d2d2c97b2p-59}},
    {4245, {-0x1.24b532103f34dp-5, 0x1.65b9cea12d02ap-59}},
    {4237, {-0x1.15413ca0e72a8p-5, 0x1.b1d2c1c45ef5ep-59}},
    {4228, {-0x1.03d5d85e73eefp-5, -0x1.2c1da539d60edp-61}},
    {4220, {-0x1.e8a3ee30cdcacp-6, -0x1.7086b1c00b395p-63}},
    {4211, {-0x1.c5a92e1629a74p-6, -0x1.6a4308a1af991p-60}},
    {4203, {-0x1.a68151fb5c04ap-6, 0x1.080ed414e3611p-64}},
    {4194, {-0x1.83624fba83bd7p-6, -0x1.c96b4004622b7p-61}},
    {4186, {-0x1.641a176270d6fp-6, -0x1.8ca45dca6d9e5p-60}},
    {4178, {-0x1.44c28d451662cp-6, -0x1.4a08cf28350efp-61}},
    {4169, {-0x1.216daf6d9321ap-6, 0x1.87ca4f815f331p-60}},
    {4161, {-0x1.01f5658735842p-6, 0x1.6c8368a59d82fp-63}},
    {4153, {-0x1.c4db352e6d472p-7, 0x1.f0d97312e07a1p-61}},
    {4145, {-0x1.85ac7e9e7edb7p-7, -0x1.df39a14b8e4c7p-61}},
    {4136, {-0x1.3e7295d25a7d9p-7, 0x1.ff29a11443a06p-65}},
    {4128, {-0x1.fe02a6b106789p-8, 0x1.e44b7e3711ebfp-67}},
    {4120, {-0x1.7ee11ebd82e94p-8, 0x1.61e96e2fc5d9p-62}},
    {4112, {-0x1.ff00aa2b10bcp-9, -0x1.2821ad5a6d353p-63}},
    {4104, {-0x1.ff802a9ab10e6p-10, -0x1.e29e3a153e3b2p-64}},
    {4096, {0x0p+0, 0x0p+0}},
    {4088, {0x1.0040155d5889ep-9, -0x1.8f98e1113f403p-65}},
    {4080, {0x1.0080559588b35p-8, 0x1.f96638cf63677p-62}},
    {4072, {0x1.8121214586b54p-8, 0x1.c14b9f9377a1dp-65}},
    {4064, {0x1.010157588de71p-7, 0x1.46662d417cedp-62}},
    {4056, {0x1.41929f96832fp-7, -0x1.c5517f64bc223p-61}},
    {4049, {0x1.7a2c82e212c65p-7, -0x1.d1c95731568a4p-61}},
    {4041, {0x1.bafb16b74919bp-7, 0x1.8077d52fb696ap-64}},
    {4033, {0x1.fbea8b13c03d9p-7, 0x1.27b17e4e134e1p-62}},
    {4025, {0x1.1e7d80b1fbf41p-6, 0x1.041a1af666c2ep-62}},
    {4018, {0x1.3b024b78c5669p-6, 0x1.e23a02f82a1d4p-60}},
    {4010, {0x1.5ba9a5d9ac039p-6, 0x1.dc27046bc55d7p-60}},
    {4002, {0x1.7c61b1cf5deep-6, 0x1.b83db2ddc8012p-60}},
    {3995, {0x1.99107b63b81e1p-6, 0x1.846d971733d21p-61}},
    {3987, {0x1.b9e8027e1918ep-6, -0x1.bb4f4fcfb9727p-60}},
    {3979, {0x1.dad06ca02682fp-6, 0x1.f2b1523f583f1p-60}},
    {3972, {0x1.f7a9b16782856p-6, -0x1.36c720c147756p-60}},
    {3964, {0x1.0c58fa19dfaaap-5, -0x1.d158b17912f05p-59}},
    {3957, {0x1.1ad398c6cd588p-5, -0x1.b49716ef271a6p-59}},
    {3949, {0x1.2b67c571a29d3p-5, -0x1.cd3a8a625a508p-59}},
    {3942, {0x1.39f07ba0ebd62p-5, 0x1.4eb2172bbbf58p-59}},
    {3935, {0x1.487fceb8b26eep-5, -0x1.314ed9fac5e63p-59}},
    {3927, {0x1.592bbc15215c9p-5, -0x1.e5634e6c1fbfcp-62}},
    {3920, {0x1.67c94f2d4bb58p-5, 0x1.0413e6505e603p-59}},
    {3913, {0x1.766d923c20ff8p-5, 0x1.505e384982ab6p-59}},
    {3905, {0x1.873184bc09592p-5, -0x1.6ee2e4edc9fc9p-62}},
    {3898, {0x1.95e430f8ce45ep-5, -0x1.67bb43a6e5d7fp-60}},
    {3891, {0x1.a49da08d3ffa4p-5, -0x1.817dbff460203p-59}},
    {3884, {0x1.b35dd9b58baadp-5, -0x1.6526154e379dfp-61}},
    {3876, {0x1.c441e06f72a9ep-5, 0x1.f49850d154acap-60}},
    {3869, {0x1.d310ba20455a1p-5, 0x1.4dbdae98f9f4cp-59}},
    {3862, {0x1.e1e6713606d07p-5, -0x1.86909d7c4a7fap-59}},
    {3855, {0x1.f0c30c1116351p-5, 0x1.94ee90500a333p-62}},
    {3848, {0x1.ffa6911ab9301p-5, -0x1.cd9f1f95c2eedp-59}},
    {3841, {0x1.074883629640bp-4, -0x1.51ee824c30c1fp-59}},
    {3834, {0x1.0ec139c5da601p-4, -0x1.b81ab1428cda6p-58}},
    {3827, {0x1.163d6ef957a03p-4, 0x1.3f1c9c64537cp-60}},
    {3820, {0x1.1dbd2643d190bp-4, 0x1.26cbbe249fc08p-59}},
    {3813, {0x1.254062f0a9417p-4, -0x1.af40c3a9bab6dp-64}},
    {3806, {0x1.2cc7284fe5f1cp-4, 0x1.7a1966544f879p-58}},
    {3799, {0x1.345179b63dd42p-4, 0x1.e9b0a868391a8p-63}},
    {3792, {0x1.3bdf5a7d1ee64p-4, 0x1.7a976d3b5b45fp-59}},
    {3785, {0x1.4370ce02b7de8p-4, -0x1.308315b2d0329p-59}},
    {3779, {0x1.49f054cd1872p-4, -0x1.33dcfb084e2c8p-59}},
    {3772, {0x1.518874226130ap-4, 0x1.d96258b3d8a8fp-60}},
    {3765, {0x1.59242ff043d37p-4, -0x1.40a6c6742cf97p-58}},
    {3758, {0x1.60c38ba79945dp-4, -0x1.3bc513ed6a1c8p-58}},
    {3752, {0x1.674f089365a7ap-4, -0x1.9acd8b33f8fdcp-58}},
    {3745, {0x1.6ef528c056a2cp-4, -0x1.8b5d9f2b77346p-58}},
    {3738, {0x1.769ef2c6b568dp-4, 0x1.d8c73b6a54f28p-58}},
    {3732, {0x1.7d33687c293c9p-4, -0x1.cf063e63e7075p-58}},
    {3725, {0x1.84e40992a480bp-4, -0x1.f1a2a94bc175dp-58}},
    {3718, {0x1.8c985e9b9ec84p-4, -0x1.bbf21801ae8cbp-59}},
    {3712, {0x1.9335e5d594989p-4, -0x1.478a85704ccb7p-58}},
    {3705, {0x1.9af124d64c626p-4, -0x1.4f5f8c466d77ap-59}},
    {3699, {0x1.a1949e8050083p-4, 0x1.d4593857661cdp-61}},
    {3692, {0x1.a956d3ecade63p-4, 0x1.e5300b12bd55ep-58}},
    {3686, {0x1.b0004ac1a86acp-4, -0x1.a3f203532d362p-60}},
    {3679, {0x1.b7c9832f5801ap-4, 0x1.358893be169bfp-63}},
    {3673, {0x1.be79020757086p-4, 0x1.98a6fb7b0dba2p-58}},
    {3666, {0x1.c6494a2e418a6p-4, -0x1.754df3b1a5d9p-60}},
    {3660, {0x1.ccfedbfee13a8p-4, 0x1.197f3892ad2bap-59}},
    {3654, {0x1.d3b73f37e1f9bp-4, -0x1.fd984b5ff12efp-58}},
    {3647, {0x1.db91f09680dfep-4, 0x1.6102b6bc4a773p-61}},
    {3641, {0x1.e2507702af03bp-4, 0x1.0cff5bbb6e609p-58}},
    {3635, {0x1.e911d663ba274p-4, -0x1.f1cc3363389fp-59}},
    {3628, {0x1.f0f70cdd992e3p-4, 0x1.f6c272c1dca71p-60}},
    {3622, {0x1.f7be9fedbfde6p-4, -0x1.74acacef185fbp-61}},
    {3616, {0x1.fe89139dbd566p-4, -0x1.ac9f4215f9393p-58}},
    {3610, {0x1.02ab352ff25f4p-3, -0x1.9ca2a964d5002p-57}},
    {3603, {0x1.06a4d1d26c5e6p-3, -0x1.b22efa3b4dedfp-57}},
    {3597, {0x1.0a0ea2164af01p-3, -0x1.5a4f00a6d6cfdp-58}},
    {3591, {0x1.0d79e7cd48e5ap-3, 0x1.1423c24f1d3c1p-59}},
    {3585, {0x1.10e6a437247b7p-3, -0x1.4c0e1266b0ad7p-57}},
    {3579, {0x1.1454d8953741cp-3, 0x1.6f103ed5fdceap-57}},
    {3573, {0x1.17c4862a78dfdp-3, -0x1.e2c7d6808794bp-57}},
    {3567, {0x1.1b35ae3b81dbfp-3, -0x1.173b00b54eb3bp-57}},
    {3561, {0x1.1ea8520e8e6abp-3, 0x1.764657752e7d9p-61}},
    {3554, {0x1.22aff2ddbd971p-3, -0x1.535834b0ffc28p-60}},
    {3548, {0x1.2625d1e6ddf57p-3, -0x1.2c5e13c7b03d6p-57}},
    {3542, {0x1.299d30c606ea7p-3, -0x1.ff0c47ee4eafbp-57}},
    {3537, {0x1.2c81d0a59878fp-3, -0x1.6689aef246adcp-57}},
    {3531, {0x1.2ffbf29a6645cp-3, -0x1.b4621a2bc5451p-57}},
    {3525, {0x1.33779819ae5e9p-3, 0x1.6173c35985d85p-62}},
    {3519, {0x1.36f4c27577593p-3, 0x1.d97c5ab133ffep-60}},
    {3513, {0x1.3a73730182cep-3, -0x1.a4904b1c831e1p-58}},
    {3507, {0x1.3df3ab13505f7p-3, -0x1.8a4f7c9ebdc82p-57}},
    {3501, {0x1.41756c0220c82p-3, -0x1.b9347cab5fa35p-58}},
    {3495, {0x1.44f8b726f8efbp-3, 0x1.4886573767e0fp-57}},
    {3489, {0x1.487d8ddca5066p-3, 0x1.31798ee0598a6p-57}},
    {3484, {0x1.4b6d6fefe22a4p-3, 0x1.767ab73ca8d5ep-57}},
    {3478, {0x1.4ef51f6466de4p-3, 0x1.e90e466a992d4p-59}},
    {3472, {0x1.527e5e4a1b58dp-3, -0x1.71a9682395bfdp-61}},
    {3466, {0x1.56092e02ba516p-3, 0x1.401a26765ec11p-59}},
    {3461, {0x1.58fe0e4c62eaep-3, -0x1.0111e0128a1b8p-59}},
    {3455, {0x1.5c8bc079d828ap-3, 0x1.ab771f2a4ec63p-57}},
    {3449, {0x1.601b076e7a8a9p-3, 0x1.afa9bf91ca867p-57}},
    {3444, {0x1.6313a37335d76p-3, 0x1.05586f0ac97d8p-57}},
    {3438, {0x1.66a5d42a3ad34p-3, 0x1.267540052ff1dp-57}},
    {3432, {0x1.6a399dabbd383p-3, 0x1.96332bd4b341fp-57}},
    {3427, {0x1.6d35fee52b83bp-3, 0x1.814b09b1e0a37p-57}},
    {3421, {0x1.70ccb9927bcf7p-3, 0x1.8baae587d9369p-58}},
    {3416, {0x1.73cb9074fd14dp-3, -0x1.521a000b4cf01p-57}},
    {3410, {0x1.77654128f6127p-3, 0x1.2eb7c9a39efdfp-57}},
    {3404, {0x1.7b0091651528cp-3, 0x1.4069f303518c8p-57}},
    {3399, {0x1.7e033d66cd24dp-3, 0x1.52a2de3664f69p-61}},
    {3393, {0x1.81a18b4220535p-3, -0x1.75d551b2a6857p-58}},
    {3388, {0x1.84a6b759f512fp-3, -0x1.0055bf0c11f3dp-57}},
    {3383, {0x1.87ad07c493478p-3, 0x1.5878f399ec494p-57}},
    {3377, {0x1.8b4fb826ff293p-3, 0x1.21a7c2fb622c9p-59}},
    {3372, {0x1.8e588ebac2dbfp-3, -0x1.46a9a5dd7ff12p-57}},
    {3366, {0x1.91fe49096581bp-3, 0x1.39e61438633bep-57}},
    {3361, {0x1.9509aa0044f8fp-3, 0x1.9d6d34d717c19p-58}},
    {3355, {0x1.98b27353d7ce7p-3, -0x1.88f3fcae92c42p-62}},
    {3350, {0x1.9bc062f26fc3ap-3, 0x1.b03013cda9bfcp-57}},
    {3345, {0x1.9ecf7d8f3142dp-3, 0x1.3f1867a23c90fp-58}},
    {3339, {0x1.a27cc30640ecbp-3, -0x1.6d39b16890a9ep-57}},
    {3334, {0x1.a58e729348f43p-3, 0x1.f5411546c2868p-58}},
    {3329, {0x1.a8a14ffee66bdp-3, 0x1.f2ba95e8bb64bp-57}},
    {3324, {0x1.abb55c31693adp-3, -0x1.6b2bc53360abap-58}},
    {3318, {0x1.af6895610dbaep-3, -0x1.445fbd49bb184p-60}},
    {3313, {0x1.b27f3ee67421cp-3, -0x1.b654063b02b47p-57}},
    {3308, {0x1.b5971a213acdbp-3, -0x1.e2f8aadc42f8fp-57}},
    {3303, {0x1.b8b027fe249dep-3, 0x1.ad167109c9c07p-58}},
    {3297, {0x1.bc69684aee63ep-3, -0x1.2a2ebe0642956p-57}},
    {3292, {0x1.bf851c067555fp-3, -0x1.c9810a959106ap-61}},
    {3287, {0x1.c2a205610593fp-3, 0x1.839904bfa522dp-57}},
    {3282, {0x1.c5c0254bf23a6p-3, -0x1.55184bd38a145p-59}},
    {3277, {0x1.c8df7cb9a8f77p-3, 0x1.0bd63879b9fb6p-58}},
    {3272, {0x1.cc000c9db3c52p-3, 0x1.53d154280394fp-57}},
    {3267, {0x1.cf21d5ecbaa65p-3, -0x1.163340c0236e7p-58}},
    {3262, {0x1.d244d99c85674p-3, -0x1.3fcddbe24168p-59}},
    {3256, {0x1.d60a17f903515p-3, -0x1.c0df841a71b7ap-57}},
    {3251, {0x1.d92fd2b1383b6p-3, 0x1.472d4ee18fee2p-57}},
    {3246, {0x1.dc56cae452f5ap-3, -0x1.0abb63cfd2336p-57}},
    {3241, {0x1.df7f018ce772p-3, -0x1.0ddb409bbbf79p-62}},
    {3236, {0x1.e2a877a6b2c12p-3, -0x1.fa21e3df9943p-58}},
    {3231, {0x1.e5d32e2e9ce87p-3, -0x1.5ec7d8dac0adcp-57}},
    {3226, {0x1.e8ff2622babc7p-3, 0x1.3d33981e51981p-60}},
    {3221, {0x1.ec2c60824fbe9p-3, -0x1.ff33ec69adef7p-57}},
    {3216, {0x1.ef5ade4dcffe6p-3, -0x1.08ab2ddc708ap-58}},
    {3212, {0x1.f1e75fadf9bdep-3, 0x1.d4da27c093199p-57}},
    {3207, {0x1.f518262c38082p-3, 0x1.0b8a15d088ef6p-59}},
    {3202, {0x1.f84a32ead7c35p-3, 0x1.e3a67b3c6d777p-57}},
    {3197, {0x1.fb7d86eee3b9p-3, -0x1.8736e025ebdaep-59}},
    {3192, {0x1.feb2233ea07cdp-3, 0x1.8de00938b4c4p-61}},
    {3187, {0x1.00f40470c7324p-2, 0x1.a5f3a45f05206p-57}},
    {3182, {0x1.028f9c7035c1cp-2, 0x1.46160cceffeb2p-57}},
    {3178, {0x1.03d95a1d67686p-2, -0x1.dfc3727bdcd3p-58}},
    {3173, {0x1.05761cbf25f1fp-2, 0x1.b8639cf256f53p-56}},
    {3168, {0x1.07138604d5862p-2, 0x1.cdb16ed4e9138p-56}},
    {3163, {0x1.08b196753a123p-2, 0x1.2fe6d2b730bc5p-56}},
    {3158, {0x1.0a504e97bb40cp-2, 0x1.29ccd218877e5p-57}},
    {3154, {0x1.0b9c8e32d1911p-2, 0x1.3a24823e5002fp-57}},
    {3149, {0x1.0d3c7586cd5e4p-2, 0x1.642610bcbfdcep-57}},
    {3144, {0x1.0edd060b78081p-2, -0x1.92b49ef282b09p-57}},
    {3139, {0x1.107e404ab0f81p-2, 0x1.b79f71540978ap-58}},
    {3135, {0x1.11cc830ebd9b4p-2, -0x1.50a7cfa34e2cfp-56}},
    {3130, {0x1.136ef02e8290cp-2, -0x1.60c396093faf8p-58}},
    {3125, {0x1.1512088e66669p-2, -0x1.61e6a9ce4df56p-56}},
    {3121, {0x1.1661caecb9ba4p-2, -0x1.fff9fc4aba901p-56}},
    {3116, {0x1.180618ef18adfp-2, 0x1.003792c71a98p-56}},
    {3112, {0x1.1956d3b9bc2fap-2, 0x1.7b9d68d50a15dp-56}},
    {3107, {0x1.1afc59297024bp-2, 0x1.afacce1ffe363p-56}},
    {3102, {0x1.1ca28c64bae54p-2, -0x1.3e10bd559adb8p-56}},
    {3098, {0x1.1df4cc7cf242dp-2, 0x1.f822afbf1ca5bp-59}},
    {3093, {0x1.1f9c39f74c557p-2, 0x1.515541d5d6c35p-56}},
    {3089, {0x1.20ef7630666d2p-2, -0x1.e65d6ad232b16p-59}},
    {3084, {0x1.22981fbef797bp-2, -0x1.0b04ac06cebep-59}},
    {3080, {0x1.23ec5991eba49p-2, 0x1.bb75d1addf87p-60}},
    {3075, {0x1.2596410df963ap-2, -0x1.f442de36410f7p-59}},
    {3071, {0x1.26eb79f70e869p-2, 0x1.95ee4c513255dp-56}},
    {3066, {0x1.2896a13e086a4p-2, -0x1.2fd81e96ad9cfp-56}},
    {3062, {0x1.29ecdabcdfa04p-2, -0x1.898847bb7982fp-56}},
    {3057, {0x1.2b9943b06bd76p-2, -0x1.4c4833124d84ep-63}},
    {3053, {0x1.2cf07f480a155p-2, -0x1.4fa89708c2b8fp-59}},
    {3048, {0x1.2e9e2bce12286p-2, 0x1.8251a3b83d97ap-62}},
    {3044, {0x1.2ff66b04ea9d4p-2, 0x1.2dabe191d1c94p-56}},
    {3039, {0x1.31a55d07a8591p-2, -0x1.5dfb4b1118495p-56}},
    {3035, {0x1.32fea167a6d71p-2, -0x1.7f4fa572c6e95p-60}},
    {3031, {0x1.34585a594b8adp-2, -0x1.9bf230f410fddp-56}},
    {3026, {0x1.360925ec44f5dp-2, -0x1.ac1976885e1d7p-56}},
    {3022, {0x1.3763e64645463p-2, -0x1.c1adc46953834p-57}},
    {3017, {0x1.3915fc16c3c79p-2, -0x1.34c4e4e8363fep-57}},
    {3013, {0x1.3a71c56bb48c6p-2, 0x1.1bed6a2120b29p-57}},
    {3009, {0x1.3bce0507acee9p-2, -0x1.e44dcc59f6cf8p-57}},
    {3005, {0x1.3d2abb3b3b4dfp-2, -0x1.0479718ca1525p-58}},
    {3000, {0x1.3edf463c1683ep-2, 0x1.83d680d3c1084p-56}},
    {2996, {0x1.403d086cea79cp-2, -0x1.0a8bb78cf7cdap-56}},
    {2992, {0x1.419b423d5e8c7p-2, 0x1.0dbb243827392p-57}},
    {2987, {0x1.4351b33743eb9p-2, -0x1.340f4b656e1cp-56}},
    {2983, {0x1.44b0fb5af4f43p-2, -0x1.78c03c16b716dp-60}},
    {2979, {0x1.4610bc29c5e18p-2, -0x1.64f9886472e95p-57}},
    {2975, {0x1.4770f5f6b9fa6p-2, -0x1.e4932bf3ca2b4p-58}},
    {2970, {0x1.4929e8db4e6e4p-2, 0x1.5955b1c3785bp-58}},
    {2966, {0x1.4a8b341552b09p-2, 0x1.f8f437234349dp-57}},
    {2962, {0x1.4becf95d97913p-2, 0x1.89bffb8b1f5d2p-57}},
    {2958, {0x1.4d4f3908901ap-2, -0x1.4362b075df4b9p-57}},
    {2954, {0x1.4eb1f36b07184p-2, 0x1.1d1b95e5ecebep-60}},
    {2950, {0x1.501528da1f968p-2, -0x1.4e4b582ca5df9p-57}},
    {2945, {0x1.51d1d9310456cp-2, 0x1.f5441b391c5dp-57}},
    {2941, {0x1.533624b59ca35p-2, -0x1.bc143c89ad43dp-57}},
    {2937, {0x1.549aec5def881p-2, 0x1.7166af2b67691p-56}},
    {2933, {0x1.560030809c75ap-2, 0x1.6d4c2a8f11536p-57}},
    {2929, {0x1.5765f1749da6bp-2, 0x1.a4d83e4faa5b5p-57}},
    {2925, {0x1.58cc2f91489f5p-2, -0x1.0602fd8ca6976p-60}},
    {2921, {0x1.5a32eb2e4eacbp-2, 0x1.5d5a4b18b2a7fp-56}},
    {2917, {0x1.5b9a24a3bd662p-2, 0x1.01beceb8baffcp-57}},
    {2913, {0x1.5d01dc49ff2e8p-2, 0x1.5719f4bda516fp-58}},
    {2909, {0x1.5e6a1279dbb7p-2, -0x1.89d59c1e18f42p-61}},
    {2905, {0x1.5fd2c78c78828p-2, 0x1.242ad6f292541p-57}},
    {2901, {0x1.613bfbdb596ap-2, 0x1.83c5841e04943p-56}},
    {2897, {0x1.62a5afc06121fp-2, -0x1.5aea088066ca7p-56}},
};

// x = m 2^e with m = mant * 2^-52 in [1, 2), or mant * 2^-53 in [1/sqrt2, 1) with e raised by one.
struct Reduced {
    u64 mant;
    int e;
    int half; // 0 or 1: in arithmetic rather than branches, since it follows the data
};

// x positive and finite.
[[gnu::always_inline]] inline Reduced Reduce(double x) {
    u64 b = std::bit_cast<u64>(x);
    int e = static_cast<int>(b >> 52) - 1023;
    if ((b >> 52) == 0) { // subnormal: scale up exactly
        b = std::bit_cast<u64>(x * 0x1p54);
        e = static_cast<int>(b >> 52) - 1023 - 54;
    }
    const u64 mant = (b & kMantissaMask) | kImplicitBit;
    const int half =
        mant >= 0x16a09e667f3bcd ? 1 : 0; // m >= sqrt2 (the bound is sqrt2 * 2^52 rounded up)
    return {mant, e + half, half};
}

// The fast approximation, and in guess its part ln m alone.
[[gnu::always_inline]] inline Approx LogFast(const Reduced& d, DD& guess) {
    const int shift = 43 + d.half;
    const i64 centred = static_cast<i64>(d.mant) - (i64{1} << (shift + 9));
    const i64 j = (centred + (i64{1} << (shift - 1))) >> shift;
    const LogEntry& entry = kLogTable[j - kLogFirst];
    // r = m c - 1 = (mant * C - 2^(64 or 65)) * 2^-(64 or 65), an integer below 2^56 in
    // magnitude, so the product modulo 2^64 read as signed is that integer.
    const i64 v = static_cast<i64>(d.mant * static_cast<u64>(entry.c));
    const double scale = Pow2(-64 - d.half);
    const double vh = static_cast<double>(v);
    const double rh = vh * scale;
    const double rl = static_cast<double>(v - static_cast<i64>(vh)) * scale;
    const DD sq = TwoSquare(rh);
    const double tail =
        1.0 / 3 + rh * (-1.0 / 4 + rh * (1.0 / 5 + rh * (-1.0 / 6 + rh * (1.0 / 7 - rh / 8))));
    const double cubic = (rh * sq.hi) * tail;
    const DD l = FastTwoSum(rh, -0.5 * sq.hi);
    // log1p(rh + rl) = log1p(rh) + rl / (1 + rh) + O(rl^2)
    const double ll = l.lo + (cubic + (-0.5 * sq.lo + rl * ((1.0 - rh) + sq.hi)));
    const double ed = d.e;
    // |E ln2| >= ln2 > |ln c| unless E = 0; |ln c| > 2^-9 > |l.hi| unless c = 1; the low parts
    // are far below the sum: each FastTwoSum has its larger operand first.
    const DD a = FastTwoSum(ed * kLn2Hi, entry.minusLnC.hi);
    const DD b = FastTwoSum(a.hi, l.hi);
    const double low = b.lo + (a.lo + (ll + (entry.minusLnC.lo + ed * kLn2Lo)));
    const DD res = FastTwoSum(b.hi, low);
    const DD g = FastTwoSum(entry.minusLnC.hi, l.hi);
    guess = {g.hi, g.lo + (entry.minusLnC.lo + ll)};
    // Near 1 (E = j = 0) r is exact, every sum is exact but the low part's, and the error is that
    // of the cubic tail, below 2^-51.6 r^2 relative, plus 2^-105: far tighter than the general
    // bound. It matters: ratios 1 + d with d of few bits, which slow bodies give the step, put
    // ln within a tiny share of an ulp of a midpoint often enough to cost the accurate path.
    const double bound =
        ((d.e == 0) & (j == 0)) ? (rh * rh) * 0x1p-49 + 0x1p-102 : detail::kLogBound;
    return {res.hi, res.lo, 0, bound};
}

[[gnu::noinline]] double LogSlow(const Reduced& d, DD guess) {
    const Fix m = Place(d.mant, kFrac - 52 - d.half);
    // From the fast path's 2^-66 relative, two steps reach the fixed point's own precision.
    SignedFix z =
        AddSigned({guess.hi < 0, FromDouble(guess.hi)}, {guess.lo < 0, FromDouble(guess.lo)});
    for (int i = 0; i < 2; ++i) { // z += m exp(-z) - 1
        const Fix t = Mul(m, ExpFix(!z.negative, z.mag));
        const SignedFix step =
            Less(t, kOne) ? SignedFix{true, Sub(kOne, t)} : SignedFix{false, Sub(t, kOne)};
        z = AddSigned(z, step);
    }
    const SignedFix eln2{d.e < 0, MulSmall(kLn2Fix, static_cast<u64>(d.e < 0 ? -d.e : d.e))};
    const SignedFix y = AddSigned(eln2, z);
    const double magnitude = RoundFix(y.mag, 0, kLogErrUnits);
    return y.negative ? -magnitude : magnitude;
}

// exp(x) for 2^-54 < |x| < 2^-10, where the slow bodies' rapidities put most of the step's
// arguments: 1 + x exactly, and q = x^2 (1/2 + x/6 + ... + x^4/720) in double (truncation below
// 2^-62 x^2). Error below 2^-52 x^2 (q's three roundings and that of the low sum) + 2^-106 (the
// low sum's rounding when q is tiny); the bound used is 2^-50 x^2 + 2^-103.
[[gnu::always_inline]] inline Approx ExpNearZero(double x) {
    const double q =
        (x * x) * (0.5 + x * (1.0 / 6 + x * (1.0 / 24 + x * (1.0 / 120 + x * (1.0 / 720)))));
    const DD one = FastTwoSum(1, x);
    const DD res = FastTwoSum(one.hi, one.lo + q);
    return {res.hi, res.lo, 0, (x * x) * 0x1p-50 + 0x1p-103};
}

// ln x for |x - 1| < 2^-10, where the ratios of slow bodies put most of the step's arguments:
// log1p(r) with r = x - 1 exact, the sums as in LogFast for j = 0, and its bound for that case.
[[gnu::always_inline]] inline Approx LogNearOne(double x) {
    const double r = x - 1;
    const DD sq = TwoSquare(r);
    const double tail =
        1.0 / 3 + r * (-1.0 / 4 + r * (1.0 / 5 + r * (-1.0 / 6 + r * (1.0 / 7 - r / 8))));
    const double cubic = (r * sq.hi) * tail;
    const DD l = FastTwoSum(r, -0.5 * sq.hi);
    const double ll = l.lo + (cubic + -0.5 * sq.lo);
    const DD res = FastTwoSum(l.hi, ll);
    return {res.hi, res.lo, 0, (r * r) * 0x1p-49 + 0x1p-102};
}

bool NearOne(double x) {
    return x > 1 - 0x1p-10 && x < 1 + 0x1p-10;
}

} // namespace

double Exp(double x) {
    if (!(x >= -707 && x <= 709)) {
        if (x != x) return x + x;
        if (x > 710) return std::numeric_limits<double>::infinity();
        if (x < -746) return 0;
        return ExpSlow(x);
    }
    if (Abs(x) <= 0x1p-54) return 1; // exp(x) lies within a quarter ulp of 1
    const Approx a = Abs(x) < 0x1p-10 ? ExpNearZero(x) : ExpFast(x);
    if (RoundsToHi(a.hi, a.lo, a.bound)) return a.hi * Pow2(a.exponent);
    return ExpSlow(x);
}

double Log(double x) {
    const u64 b = std::bit_cast<u64>(x);
    if (b - kImplicitBit >= 0x7fe0'0000'0000'0000) { // not a positive normal number
        if (x != x) return x + x;
        if (b & kSignMask) {
            if (x == 0) return -std::numeric_limits<double>::infinity();
            return std::numeric_limits<double>::quiet_NaN();
        }
        if (x == 0) return -std::numeric_limits<double>::infinity();
        if (x > 0x1.fffffffffffffp1023) return x; // +inf
    }
    if (x == 1) return 0;
    if (NearOne(x)) {
        const Approx a = LogNearOne(x);
        if (RoundsToHi(a.hi, a.lo, a.bound)) return a.hi;
        return LogSlow(Reduce(x), {a.hi, a.lo}); // E = 0 here, so a estimates ln m
    }
    const Reduced d = Reduce(x);
    DD guess;
    const Approx a = LogFast(d, guess);
    if (RoundsToHi(a.hi, a.lo, a.bound)) return a.hi;
    return LogSlow(d, guess);
}

namespace detail {

Approx ExpApprox(double x) {
    return Abs(x) < 0x1p-10 ? ExpNearZero(x) : ExpFast(x);
}

Approx LogApprox(double x) {
    if (NearOne(x)) return LogNearOne(x);
    DD guess;
    return LogFast(Reduce(x), guess);
}

double ExpAccurate(double x) {
    return ExpSlow(x);
}

double LogAccurate(double x) {
    const Reduced d = Reduce(x);
    DD guess;
    LogFast(d, guess);
    return LogSlow(d, guess);
}

} // namespace detail

} // namespace orvel::numerics
