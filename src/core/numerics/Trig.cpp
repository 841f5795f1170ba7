#include "numerics/Trig.h"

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

// x = q pi/2 + r with |r| <= pi/4, for finite x >= 0; returns q mod 4. Above pi/4, x times 2/pi
// is formed exactly in integers (x = m 2^e with a 53-bit m) against 256 bits of 2/pi from the
// place where the product's integer part stops mattering mod 4, so the remainder keeps more
// than 130 correct bits even for the doubles closest to a multiple of pi/2, at any size.
int Reduce(double x, DD& r) {
    if (x <= kPiOver4) {
        r = {x, 0};
        return 0;
    }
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
    int q = static_cast<int>(BitsOf(p, point) & 3);
    std::uint64_t f[3] = {BitsOf(p, point - 64), BitsOf(p, point - 128), BitsOf(p, point - 192)};
    const bool negative = (f[0] >> 63) != 0; // fraction >= 1/2: r = (fraction - 1) pi/2
    if (negative) {
        ++q;
        f[2] = ~f[2] + 1;
        f[1] = ~f[1] + (f[2] == 0 ? 1 : 0);
        f[0] = ~f[0] + (f[2] == 0 && f[1] == 0 ? 1 : 0);
    }
    int lead = 0; // normalise the 192-bit fraction
    while (lead < 192 && f[0] == 0) {
        f[0] = f[1];
        f[1] = f[2];
        f[2] = 0;
        lead += 64;
    }
    if (f[0] == 0) {
        r = {0, 0};
        return q & 3;
    }
    const int shift = std::countl_zero(f[0]);
    if (shift != 0) {
        f[0] = (f[0] << shift) | (f[1] >> (64 - shift));
        f[1] = (f[1] << shift) | (f[2] >> (64 - shift));
    }
    lead += shift;
    const double d0 = static_cast<double>(f[0] >> 11) * Pow2(-53 - lead);
    const double d1 =
        static_cast<double>(((f[0] & 0x7ff) << 42) | (f[1] >> 22)) * Pow2(-106 - lead);
    DD fraction = FastTwoSum(d0, d1);
    if (negative) fraction = Neg(fraction);
    r = Add(Mul(fraction, kPiOver2), DD{fraction.hi * kPiOver2Third, 0});
    return q & 3;
}

} // namespace

double Sin(double x) {
    const double a = std::fabs(x);
    if (!(a <= 0x1.fffffffffffffp+1023)) return x - x; // NaN for NaN and the infinities
    if (a < 0x1p-26) return x;                         // sin x = x (1 - x^2/6) rounds to x
    DD r;
    const int q = Reduce(a, r);
    double s = (q & 1 ? CosKernel(r) : SinKernel(r)).hi;
    if (q & 2) s = -s;
    return x < 0 ? -s : s;
}

double Cos(double x) {
    const double a = std::fabs(x);
    if (!(a <= 0x1.fffffffffffffp+1023)) return x - x;
    if (a < 0x1p-27) return 1; // cos x = 1 - x^2/2 rounds to 1
    DD r;
    const int q = Reduce(a, r);
    const double c = (q & 1 ? SinKernel(r) : CosKernel(r)).hi;
    return q == 1 || q == 2 ? -c : c;
}

double Atan(double x) {
    if (x != x) return x + x;
    const double a = std::fabs(x);
    if (a < 0x1p-27) return x; // atan x = x (1 - x^2/3) rounds to x
    double result;
    if (a >= 0x1p60) {
        result = kPiOver2.hi; // pi/2 - 1/x rounds to it
    } else {
        // Above 1, atan a = pi/2 - atan(1/a); then atan t = 2 atan(t / (1 + sqrt(1 + t^2)))
        // brings t below 0.1 in at most three halvings.
        const bool inverted = a > 1;
        DD t = inverted ? Div(DD{1, 0}, DD{a, 0}) : DD{a, 0};
        int halvings = 0;
        while (t.hi > 0.1) {
            t = Div(t, Add(DD{1, 0}, Sqrt(Add(DD{1, 0}, Mul(t, t)))));
            ++halvings;
        }
        DD v = AtanKernel(t);
        v = {v.hi * Pow2(halvings), v.lo * Pow2(halvings)};
        if (inverted) v = Add(Add(kPiOver2, Neg(v)), DD{kPiOver2Third, 0});
        result = v.hi;
    }
    return x < 0 ? -result : result;
}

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
