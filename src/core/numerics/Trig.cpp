#include "numerics/Trig.h"

#include "numerics/TrigDetail.h"

#include <bit>
#include <cmath> // std::sqrt and std::fabs only: one instruction each, exact or correctly rounded
#include <cstdint>
#include <utility>

namespace orvel::numerics {
namespace {

// A value hi + lo with |lo| at most half an ulp of hi: about 106 bits. The operations below
// are the classic error-free transformations (Knuth's two-sum, Dekker's product with
// Veltkamp's split); they are exact only because nothing here is contracted into a fused
// multiply-add (the core is compiled with -ffp-contract=off) and no operand overflows.
struct DD {
    double hi, lo;
};

__extension__ typedef unsigned __int128 Wide; // GCC's and Clang's 128-bit integer

inline DD FastTwoSum(double a, double b) { // |a| >= |b| or a == 0
    const double s = a + b;
    return {s, b - (s - a)};
}

inline DD TwoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

inline DD TwoProd(double a, double b) {
    constexpr double kSplitter = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double ca = kSplitter * a, cb = kSplitter * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

inline DD Neg(DD a) {
    return {-a.hi, -a.lo};
}

inline DD Add(DD a, DD b) {
    DD s = TwoSum(a.hi, b.hi);
    const DD t = TwoSum(a.lo, b.lo);
    s.lo += t.hi;
    s = FastTwoSum(s.hi, s.lo);
    s.lo += t.lo;
    return FastTwoSum(s.hi, s.lo);
}

inline DD Mul(DD a, DD b) {
    DD p = TwoProd(a.hi, b.hi);
    p.lo += a.hi * b.lo + a.lo * b.hi;
    return FastTwoSum(p.hi, p.lo);
}

inline DD Mul(DD a, double b) {
    DD p = TwoProd(a.hi, b);
    p.lo += a.lo * b;
    return FastTwoSum(p.hi, p.lo);
}

DD Div(DD a, DD b) {
    const double q1 = a.hi / b.hi;
    DD r = Add(a, Neg(Mul(b, q1)));
    const double q2 = r.hi / b.hi;
    r = Add(r, Neg(Mul(b, q2)));
    const double q3 = r.hi / b.hi;
    return Add(FastTwoSum(q1, q2), DD{q3, 0});
}

DD Sqrt(DD a) { // a.hi > 0: one Newton step from the correctly rounded root of a.hi
    const double s = std::sqrt(a.hi);
    const DD r = Add(a, Neg(TwoProd(s, s)));
    return FastTwoSum(s, r.hi / (2 * s));
}

inline double Pow2(int n) { // 2^n for a normal result
    return std::bit_cast<double>(static_cast<std::uint64_t>(n + 1023) << 52);
}

// pi/2 to about 160 bits, as three doubles.
constexpr DD kPiOver2{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
constexpr double kPiOver2Third = -0x1.f1976b7ed8fbcp-110;
constexpr double kPiOver4 = 0x1.921fb54442d18p-1; // rounded down

// 1/n! for n = 0 .. 31, to about 106 bits.
constexpr DD kInverseFactorial[32] = {
    {0x1p+0, 0x0p+0},
    {0x1p+0, 0x0p+0},
    {0x1p-1, 0x0p+0},
    {0x1.5555555555555p-3, 0x1.5555555555555p-57},
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},
    {0x1.6c16c16c16c17p-10, -0x1.f49f49f49f49fp-65},
    {0x1.a01a01a01a01ap-13, 0x1.a01a01a01a01ap-73},
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6cp-73},
    {0x1.27e4fb7789f5cp-22, 0x1.cbbc05b4fa99ap-76},
    {0x1.ae64567f544e4p-26, -0x1.c062e06d1f209p-80},
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},
    {0x1.93974a8c07c9dp-37, 0x1.05d6f8a2efd1fp-92},
    {0x1.ae7f3e733b81fp-41, 0x1.1d8656b0ee8cbp-97},
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},
    {0x1.6827863b97d97p-53, 0x1.eec01221a8b0bp-107},
    {0x1.2f49b46814157p-57, 0x1.2650f61dbdcb4p-112},
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},
    {0x1.0ce396db7f853p-70, -0x1.aebcdbd20331cp-124},
    {0x1.761b41316381ap-75, -0x1.3423c7d91404fp-130},
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},
    {0x1.88e85fc6a4e5ap-89, -0x1.71c37ebd1654p-143},
    {0x1.d1ab1c2dccea3p-94, 0x1.054d0c78aea14p-149},
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},
    {0x1.3932c5047d60ep-108, 0x1.832b7b530a627p-162},
    {0x1.434d2e783f5bcp-113, 0x1.0b87b91be9affp-167},
};

// 1/(2k+1) for k = 0 .. 16, to about 106 bits.
constexpr DD kInverseOdd[17] = {
    {0x1p+0, 0x0p+0},
    {0x1.5555555555555p-2, 0x1.5555555555555p-56},
    {0x1.999999999999ap-3, -0x1.999999999999ap-57},
    {0x1.2492492492492p-3, 0x1.2492492492492p-57},
    {0x1.c71c71c71c71cp-4, 0x1.c71c71c71c71cp-58},
    {0x1.745d1745d1746p-4, -0x1.745d1745d1746p-59},
    {0x1.3b13b13b13b14p-4, -0x1.3b13b13b13b14p-58},
    {0x1.1111111111111p-4, 0x1.1111111111111p-60},
    {0x1.e1e1e1e1e1e1ep-5, 0x1.e1e1e1e1e1e1ep-61},
    {0x1.af286bca1af28p-5, 0x1.af286bca1af28p-59},
    {0x1.8618618618618p-5, 0x1.8618618618618p-59},
    {0x1.642c8590b2164p-5, 0x1.642c8590b2164p-60},
    {0x1.47ae147ae147bp-5, -0x1.eb851eb851eb8p-61},
    {0x1.2f684bda12f68p-5, 0x1.2f684bda12f68p-59},
    {0x1.1a7b9611a7b96p-5, 0x1.1a7b9611a7b96p-61},
    {0x1.0842108421084p-5, 0x1.0842108421084p-60},
    {0x1.f07c1f07c1f08p-6, -0x1.f07c1f07c1f08p-61},
};

inline DD Alternating(int k, DD c) {
    return k % 2 ? Neg(c) : c;
}
inline double Alternating(int k, double c) {
    return k % 2 ? -c : c;
}

// sum over k of (-1)^k c(k) z^k for k = 0 .. last, by Horner's rule: the small terms from
// firstExact on in plain doubles (their rounding errors stay below 2^-95 of the sum), the
// rest in double-double.
template <class Coefficient> DD AlternatingSeries(DD z, int last, int firstExact, Coefficient c) {
    double tail = Alternating(last, c(last).hi);
    for (int k = last - 1; k >= firstExact; --k) tail = tail * z.hi + Alternating(k, c(k).hi);
    DD s{tail, 0};
    for (int k = firstExact - 1; k >= 0; --k) s = Add(Mul(s, z), Alternating(k, c(k)));
    return s;
}

// sin r and cos r for |r| <= pi/4 (a little beyond is fine): the Taylor series, whose terms
// fall below 2^-110 of the sum by k = 14 and 15.
DD SinKernel(DD r) {
    const DD z = Mul(r, r);
    return Mul(r, AlternatingSeries(z, 14, 7, [](int k) { return kInverseFactorial[2 * k + 1]; }));
}

DD CosKernel(DD r) {
    const DD z = Mul(r, r);
    return AlternatingSeries(z, 15, 7, [](int k) { return kInverseFactorial[2 * k]; });
}

// atan t for 0 <= t <= 0.1: its Taylor series, with terms below 2^-110 of the sum by k = 16.
DD AtanKernel(DD t) {
    const DD z = Mul(t, t);
    return Mul(t, AlternatingSeries(z, 16, 6, [](int k) { return kInverseOdd[k]; }));
}

// The first 1280 bits of 2/pi, most significant first.
constexpr std::uint64_t kTwoOverPi[20] = {
    0xa2f9836e4e441529ull, 0xfc2757d1f534ddc0ull, 0xdb6295993c439041ull, 0xfe5163abdebbc561ull,
    0xb7246e3a424dd2e0ull, 0x06492eea09d1921cull, 0xfe1deb1cb129a73eull, 0xe88235f52ebb4484ull,
    0xe99c7026b45f7e41ull, 0x3991d639835339f4ull, 0x9c845f8bbdf9283bull, 0x1ff897ffde05980full,
    0xef2f118b5a0a6d1full, 0x6d367ecf27cb09b7ull, 0x4f463f669e5fea2dull, 0x7527bac7ebe5f17bull,
    0x3d0739f78a5292eaull, 0x6bfb5fb11f8d5d08ull, 0x56033046fc7b6babull, 0xf0cfbc209af4361dull,
};

// 64 bits of 2/pi from bit i on (bit 1 is the place of 2^-1).
std::uint64_t TwoOverPiBits(int i) {
    const int word = (i - 1) / 64, shift = (i - 1) % 64;
    const std::uint64_t a = kTwoOverPi[word];
    return shift == 0 ? a : (a << shift) | (kTwoOverPi[word + 1] >> (64 - shift));
}

// Bits low .. low + 63 of the 320-bit number p (least significant word first), low >= 0.
std::uint64_t BitsOf(const std::uint64_t p[5], int low) {
    const int word = low / 64, shift = low % 64;
    std::uint64_t v = word < 5 ? p[word] >> shift : 0;
    if (shift != 0 && word + 1 < 5) v |= p[word + 1] << (64 - shift);
    return v;
}

// x = q pi/2 + r with |r| <= pi/4, for finite x >= 0. Above pi/4, x times 2/pi is formed
// exactly in integers (x = m 2^e with a 53-bit m) against 256 bits of 2/pi from the place where
// the product's integer part stops mattering mod 4; the fraction keeps 256 bits, correct to
// 2^-200, so that even for the doubles closest to a multiple of pi/2 (about 2^-61 away) r has
// more than 130 correct bits, at any size of x.
struct Reduction {
    int q = 0;                   // quarter turns, mod 4
    bool negative = false;       // r < 0
    bool reduced = false;        // false: x <= pi/4, r is x itself
    std::uint64_t fraction[4]{}; // |r| / (pi/2), most significant word first
    DD r{0, 0};
};

// Bits low .. low + 63 of p (bits below 0 are zeros).
std::uint64_t BitsOfAny(const std::uint64_t p[5], int low) {
    return low >= 0 ? BitsOf(p, low) : low > -64 ? BitsOf(p, 0) << -low : 0;
}

Reduction Reduce(double x) {
    Reduction red;
    if (x <= kPiOver4) {
        red.r = {x, 0};
        return red;
    }
    red.reduced = true;
    const auto bits = std::bit_cast<std::uint64_t>(x);
    const int e = static_cast<int>(bits >> 52) - 1075;
    const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const int first = e - 1 > 1 ? e - 1 : 1; // earlier bits add multiples of 4
    std::uint64_t p[5];
    Wide carry = 0;
    for (int k = 0; k < 4; ++k) { // the window's least significant word first
        carry += static_cast<Wide>(m) * TwoOverPiBits(first + 64 * (3 - k));
        p[k] = static_cast<std::uint64_t>(carry);
        carry >>= 64;
    }
    p[4] = static_cast<std::uint64_t>(carry);
    const int point = first + 255 - e; // x 2/pi = p / 2^point (mod 4)
    red.q = static_cast<int>(BitsOf(p, point) & 3);
    std::uint64_t* f = red.fraction;
    for (int k = 0; k < 4; ++k) f[k] = BitsOfAny(p, point - 64 * (k + 1));
    red.negative = (f[0] >> 63) != 0; // fraction >= 1/2: r = (fraction - 1) pi/2
    if (red.negative) {
        red.q = (red.q + 1) & 3;
        bool carryIn = true; // the two's complement of the 256 bits
        for (int k = 3; k >= 0; --k) {
            f[k] = ~f[k] + (carryIn ? 1 : 0);
            carryIn = carryIn && f[k] == 0;
        }
    }
    // The fraction to about 106 bits, normalised first: it may start with many zeros.
    std::uint64_t g[3] = {f[0], f[1], f[2]};
    int lead = 0;
    while (lead < 192 && g[0] == 0) {
        g[0] = g[1];
        g[1] = g[2];
        g[2] = 0;
        lead += 64;
    }
    if (g[0] == 0) return red; // r = 0 cannot happen for a double; kept harmless
    const int shift = std::countl_zero(g[0]);
    if (shift != 0) {
        g[0] = (g[0] << shift) | (g[1] >> (64 - shift));
        g[1] = (g[1] << shift) | (g[2] >> (64 - shift));
    }
    lead += shift;
    const double d0 = static_cast<double>(g[0] >> 11) * Pow2(-53 - lead);
    const double d1 =
        static_cast<double>(((g[0] & 0x7ff) << 42) | (g[1] >> 22)) * Pow2(-106 - lead);
    DD fraction = FastTwoSum(d0, d1);
    if (red.negative) fraction = Neg(fraction);
    red.r = Add(Mul(fraction, kPiOver2), DD{fraction.hi * kPiOver2Third, 0});
    return red;
}

// hi + lo (normalised, |hi| between 2^-900 and 2^1000) is within eps |hi| of the exact value.
// True when every value there rounds to hi: it stays inside the half gaps to hi's neighbours
// (the one towards zero is half as wide when hi is a power of two).
bool RoundsToHi(double hi, double lo, double eps) {
    const auto b = std::bit_cast<std::uint64_t>(hi) & ~(std::uint64_t{1} << 63);
    const std::uint64_t e = b >> 52;
    const double halfGap = std::bit_cast<double>((e - 53) << 52);
    const bool power = (b & ((std::uint64_t{1} << 52) - 1)) == 0;
    const double halfGapTowardZero = power ? halfGap / 2 : halfGap;
    const double away = hi < 0 ? -lo : lo; // lo's part away from zero
    const double err = eps * std::bit_cast<double>(b);
    return away + err < halfGap && err - away < halfGapTowardZero;
}

// The fast paths' error bound, relative: their evaluation errors stay below about 2^-90 (see
// the kernels), so this leaves a wide margin.
constexpr double kFastBound = 0x1p-80;

// ---- The accurate path: fixed point of 320 bits, value = integer / 2^256 ----
//
// Taken when the fast result lies too near a midpoint to round by it (about one argument in
// 2^26). Sine and cosine by their Taylor series from the 256-bit reduction (error below
// 2^-198 absolute); arctangent by two Newton steps on sin y - x cos y = 0 from the fast
// estimate (error below 2^-180 absolute). The result is rounded once; where even this bound
// leaves the rounding open (no double is known to come that near a midpoint), the nearest
// double of the fixed-point value is taken.

constexpr int kFixFraction = 256;

struct Fix {
    std::uint64_t w[5]; // least significant first
};

struct SignedFix {
    bool negative;
    Fix mag;
};

constexpr Fix kFixOne = {{0, 0, 0, 0, 1}};
constexpr Fix kFixPiOver2 = {{0x04177d4c76273644ull, 0x52049c1114cf98e8ull, 0x898cc51701b839a2ull,
                              0x921fb54442d18469ull, 1}}; // truncated

bool IsZero(const Fix& a) {
    return (a.w[0] | a.w[1] | a.w[2] | a.w[3] | a.w[4]) == 0;
}

bool Less(const Fix& a, const Fix& b) {
    for (int i = 4; i >= 0; --i)
        if (a.w[i] != b.w[i]) return a.w[i] < b.w[i];
    return false;
}

Fix Add(const Fix& a, const Fix& b) {
    Fix r{};
    Wide carry = 0;
    for (int i = 0; i < 5; ++i) {
        carry += static_cast<Wide>(a.w[i]) + b.w[i];
        r.w[i] = static_cast<std::uint64_t>(carry);
        carry >>= 64;
    }
    return r;
}

Fix Sub(const Fix& a, const Fix& b) { // a >= b
    Fix r{};
    std::uint64_t borrow = 0;
    for (int i = 0; i < 5; ++i) {
        const std::uint64_t d = a.w[i] - b.w[i];
        const std::uint64_t next = (a.w[i] < b.w[i] || d < borrow) ? 1 : 0;
        r.w[i] = d - borrow;
        borrow = next;
    }
    return r;
}

Fix Mul(const Fix& a, const Fix& b) { // truncated; the product must stay below 2^64
    std::uint64_t p[10] = {};
    for (int i = 0; i < 5; ++i) {
        Wide carry = 0;
        for (int j = 0; j < 5; ++j) {
            carry += static_cast<Wide>(a.w[i]) * b.w[j] + p[i + j];
            p[i + j] = static_cast<std::uint64_t>(carry);
            carry >>= 64;
        }
        p[i + 5] = static_cast<std::uint64_t>(carry);
    }
    return {{p[4], p[5], p[6], p[7], p[8]}};
}

Fix MulSmall(const Fix& a, std::uint64_t k) {
    Fix r{};
    Wide carry = 0;
    for (int i = 0; i < 5; ++i) {
        carry += static_cast<Wide>(a.w[i]) * k;
        r.w[i] = static_cast<std::uint64_t>(carry);
        carry >>= 64;
    }
    return r;
}

Fix DivSmall(const Fix& a, std::uint64_t n) { // truncated
    Fix r{};
    std::uint64_t rem = 0;
    for (int i = 4; i >= 0; --i) {
        const Wide cur = (static_cast<Wide>(rem) << 64) | a.w[i];
        r.w[i] = static_cast<std::uint64_t>(cur / n);
        rem = static_cast<std::uint64_t>(cur % n);
    }
    return r;
}

// a 2^s, truncated where s < 0; nothing may leave at the top.
Fix Shift(const Fix& a, int s) {
    Fix r{};
    for (int i = 0; i < 5; ++i) {
        const int from = 64 * i - s; // bit 64 i of r is bit `from` of a
        const int word = from >= 0 ? from / 64 : -((63 - from) / 64);
        const int off = from - 64 * word;
        std::uint64_t v = 0;
        if (word >= 0 && word < 5) v = a.w[word] >> off;
        if (off != 0 && word + 1 >= 0 && word + 1 < 5) v |= a.w[word + 1] << (64 - off);
        r.w[i] = v;
    }
    return r;
}

int TopBit(const Fix& a) {
    for (int i = 4; i >= 0; --i)
        if (a.w[i] != 0) return 64 * i + 63 - std::countl_zero(a.w[i]);
    return -1;
}

// |d| exactly, bits below 2^-256 cut off; |d| < 2^63.
Fix FromDouble(double d) {
    const auto b = std::bit_cast<std::uint64_t>(d) & ~(std::uint64_t{1} << 63);
    if (b == 0) return {};
    const int e = static_cast<int>(b >> 52) - 1075; // d = m 2^e
    const std::uint64_t m = (b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    return Shift(Fix{{m, 0, 0, 0, 0}}, e + kFixFraction);
}

SignedFix Add(const SignedFix& a, const SignedFix& b) {
    if (a.negative == b.negative) return {a.negative, Add(a.mag, b.mag)};
    if (Less(a.mag, b.mag)) return {b.negative, Sub(b.mag, a.mag)};
    return {a.negative, Sub(a.mag, b.mag)};
}

SignedFix Negate(SignedFix a) {
    a.negative = !a.negative;
    return a;
}

SignedFix FromDD(DD v) {
    return Add(SignedFix{v.hi < 0, FromDouble(v.hi)}, SignedFix{v.lo < 0, FromDouble(v.lo)});
}

// sin r and cos r for 0 <= r <= 0.8: the Taylor series to the last term above 2^-256; every
// partial sum stays positive. Truncation errors: about 2^-250 in all.
void SinCos(const Fix& r, Fix& s, Fix& c) {
    const Fix r2 = Mul(r, r);
    Fix term = r;
    s = r;
    for (std::uint64_t n = 3, k = 1; !IsZero(term); n += 2, ++k) {
        term = DivSmall(Mul(term, r2), (n - 1) * n);
        s = k % 2 ? Sub(s, term) : Add(s, term);
    }
    term = kFixOne;
    c = kFixOne;
    for (std::uint64_t n = 2, k = 1; !IsZero(term); n += 2, ++k) {
        term = DivSmall(Mul(term, r2), (n - 1) * n);
        c = k % 2 ? Sub(c, term) : Add(c, term);
    }
}

// v / 2^256 rounded to the nearest double, ties to even; v / 2^256 between 2^-900 and 2^63.
double RoundOnce(const Fix& v) {
    const int low = TopBit(v) - 52; // the lowest bit kept
    const Fix kept = Shift(v, -low);
    std::uint64_t m = kept.w[0];
    const Fix rest = Sub(v, Shift(kept, low)); // below 2^low
    const Fix half = Shift(Fix{{1, 0, 0, 0, 0}}, low - 1);
    if (Less(half, rest) || (!Less(rest, half) && (m & 1))) ++m; // above half, or a tie to odd
    return static_cast<double>(m) * Pow2(low - kFixFraction);    // exact: m <= 2^53
}

// The double nearest to v, v within err of the exact value: by the bound where it decides.
double RoundWithin(const SignedFix& v, const Fix& err) {
    const double below = RoundOnce(Less(v.mag, err) ? v.mag : Sub(v.mag, err));
    const double above = RoundOnce(Add(v.mag, err));
    const double d = below == above ? below : RoundOnce(v.mag);
    return v.negative ? -d : d;
}

inline Fix ErrorOf(int exponent) { // 2^exponent, exponent > -256
    return Shift(Fix{{1, 0, 0, 0, 0}}, exponent + kFixFraction);
}

// sin (cosine false) or cos (cosine true) of a >= 0 from its reduction, accurately.
double SinCosAccurate(double a, const Reduction& red, bool cosine) {
    Fix r;
    if (red.reduced)
        r = Mul(Fix{{red.fraction[3], red.fraction[2], red.fraction[1], red.fraction[0], 0}},
                kFixPiOver2);
    else
        r = FromDouble(a);
    Fix s, c;
    SinCos(r, s, c);
    // sin(q pi/2 + r) and cos(q pi/2 + r) from sin |r| and cos |r|.
    const bool useCos = ((red.q & 1) != 0) != cosine;
    bool negative = !useCos && red.negative; // sin(-|r|) = -sin |r|
    if (cosine ? (red.q == 1 || red.q == 2) : (red.q & 2) != 0) negative = !negative;
    return RoundWithin(SignedFix{negative, useCos ? c : s}, ErrorOf(-198));
}

// atan a for 2^-27 <= a < 2^60, from the fast estimate v of atan a (a <= 1) or of atan(1/a)
// (a > 1): Newton steps y -= (sin y - a cos y) cos y, or z -= (a sin z - cos z) sin z, the
// factor being the reciprocal of the derivative at the root.
double AtanAccurate(double a, DD v, bool inverted) {
    const auto b = std::bit_cast<std::uint64_t>(a);
    const int e = static_cast<int>(b >> 52) - 1075; // a = m 2^e
    const std::uint64_t m = (b & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    SignedFix y = FromDD(v);
    for (int step = 0; step < 2; ++step) {
        Fix s, c;
        SinCos(y.mag, s, c);                                        // 0 < y < 0.8
        const Fix scaled = Shift(MulSmall(inverted ? s : c, m), e); // a sin z or a cos y
        const SignedFix f = inverted ? Add(SignedFix{false, scaled}, SignedFix{true, c})
                                     : Add(SignedFix{false, s}, SignedFix{true, scaled});
        y = Add(y, Negate(SignedFix{f.negative, Mul(f.mag, inverted ? s : c)}));
    }
    if (inverted) y = Add(SignedFix{false, kFixPiOver2}, Negate(y));
    return RoundWithin(y, ErrorOf(-180));
}

} // namespace

double Sin(double x) {
    const double a = std::fabs(x);
    if (!(a <= 0x1.fffffffffffffp+1023)) return x - x; // NaN for NaN and the infinities
    if (a < 0x1p-26) return x;                         // sin x = x (1 - x^2/6) rounds to x
    const Reduction red = Reduce(a);
    const DD v = red.q & 1 ? CosKernel(red.r) : SinKernel(red.r);
    double s;
    if (RoundsToHi(v.hi, v.lo, kFastBound))
        s = red.q & 2 ? -v.hi : v.hi;
    else
        s = SinCosAccurate(a, red, false);
    return x < 0 ? -s : s;
}

double Cos(double x) {
    const double a = std::fabs(x);
    if (!(a <= 0x1.fffffffffffffp+1023)) return x - x;
    if (a < 0x1p-27) return 1; // cos x = 1 - x^2/2 rounds to 1
    const Reduction red = Reduce(a);
    const DD v = red.q & 1 ? SinKernel(red.r) : CosKernel(red.r);
    if (!RoundsToHi(v.hi, v.lo, kFastBound)) return SinCosAccurate(a, red, true);
    return red.q == 1 || red.q == 2 ? -v.hi : v.hi;
}

namespace {

// atan a for 2^-27 <= a < 2^60: the fast estimate w, and v, the arctangent that it comes
// from (of a itself, or of 1/a when inverted).
struct AtanEstimate {
    bool inverted;
    DD v, w;
};

AtanEstimate EstimateAtan(double a) {
    // Above 1, atan a = pi/2 - atan(1/a); then atan t = 2 atan(t / (1 + sqrt(1 + t^2))) brings
    // t below 0.1 in at most three halvings.
    const bool inverted = a > 1;
    DD t = inverted ? Div(DD{1, 0}, DD{a, 0}) : DD{a, 0};
    int halvings = 0;
    while (t.hi > 0.1) {
        t = Div(t, Add(DD{1, 0}, Sqrt(Add(DD{1, 0}, Mul(t, t)))));
        ++halvings;
    }
    DD v = AtanKernel(t);
    v = {v.hi * Pow2(halvings), v.lo * Pow2(halvings)};
    return {inverted, v, inverted ? Add(Add(kPiOver2, Neg(v)), DD{kPiOver2Third, 0}) : v};
}

} // namespace

double Atan(double x) {
    if (x != x) return x + x;
    const double a = std::fabs(x);
    if (a < 0x1p-27) return x; // atan x = x (1 - x^2/3) rounds to x
    double result;
    if (a >= 0x1p60) {
        result = kPiOver2.hi; // pi/2 - 1/x rounds to it
    } else {
        const AtanEstimate est = EstimateAtan(a);
        result = RoundsToHi(est.w.hi, est.w.lo, kFastBound) ? est.w.hi
                                                            : AtanAccurate(a, est.v, est.inverted);
    }
    return x < 0 ? -result : result;
}

namespace detail {

double SinAccurate(double x) {
    const double a = std::fabs(x);
    const double s = SinCosAccurate(a, Reduce(a), false);
    return x < 0 ? -s : s;
}

double CosAccurate(double x) {
    const double a = std::fabs(x);
    return SinCosAccurate(a, Reduce(a), true);
}

double AtanAccurate(double x) {
    const double a = std::fabs(x);
    const AtanEstimate est = EstimateAtan(a);
    const double r = numerics::AtanAccurate(a, est.v, est.inverted);
    return x < 0 ? -r : r;
}

} // namespace detail

namespace {

// The factor that brings the largest of the operands into [2^-450, 2^450], where the squares
// and their rounding errors are normal doubles; a power of two, so the scaling is exact.
inline double ScaleFor(double largest) {
    if (largest > 0x1p450) return 0x1p-600;
    if (largest < 0x1p-450) return 0x1p600;
    return 1;
}

} // namespace

double Hypot(double x, double y) {
    double a = std::fabs(x), b = std::fabs(y);
    if (a == HUGE_VAL || b == HUGE_VAL) return HUGE_VAL;
    if (a != a || b != b) return a + b;
    if (a < b) std::swap(a, b);
    if (b == 0 || b < a * 0x1p-30) return a; // a sqrt(1 + (b/a)^2) rounds to a
    const double scale = ScaleFor(a);
    a *= scale;
    b *= scale;
    return Sqrt(Add(TwoProd(a, a), TwoProd(b, b))).hi / scale;
}

double Hypot(double x, double y, double z) {
    double a = std::fabs(x), b = std::fabs(y), c = std::fabs(z);
    if (a == HUGE_VAL || b == HUGE_VAL || c == HUGE_VAL) return HUGE_VAL;
    if (a != a || b != b || c != c) return a + b + c;
    if (a < b) std::swap(a, b);
    if (a < c) std::swap(a, c);
    if (a == 0) return 0;
    const double scale = ScaleFor(a);
    a *= scale;
    b *= scale;
    c *= scale;
    return Sqrt(Add(Add(TwoProd(a, a), TwoProd(b, b)), TwoProd(c, c))).hi / scale;
}

double Pi() {
    return 4 * Atan(1.0);
}

} // namespace orvel::numerics
