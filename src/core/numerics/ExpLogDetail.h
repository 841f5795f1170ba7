#pragma once
// The two paths of Exp and Log on their own, for the tests that check each against a reference.

namespace orvel::numerics::detail {

// (hi + lo) * 2^exponent approximates the exact value within bound * |hi| * 2^exponent.
struct Approx {
    double hi, lo;
    int exponent;
    double bound; // kExpBound, kLogBound, or less for ln near 1
};

inline constexpr double kExpBound = 0x1p-68;
inline constexpr double kLogBound = 0x1p-69;

// The fast double-double paths: Exp for -707 <= x <= 709 and |x| > 2^-54, Log for positive finite
// x other than 1.
Approx ExpApprox(double x);
Approx LogApprox(double x);

// The accurate fixed-point paths, rounded: Exp for finite -746 < x < 710 with |x| > 2^-54, Log
// for positive finite x other than 1.
double ExpAccurate(double x);
double LogAccurate(double x);

} // namespace orvel::numerics::detail
