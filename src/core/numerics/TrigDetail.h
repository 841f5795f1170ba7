#pragma once
// The accurate paths of Sin, Cos and Atan on their own, for the tests that check them against a
// reference (the functions take them only where the fast result cannot be rounded safely).

namespace orvel::numerics::detail {

// Finite x with 2^-26 <= |x| (sine), 2^-27 <= |x| (cosine), 2^-27 <= |x| < 2^60 (arctangent).
double SinAccurate(double x);
double CosAccurate(double x);
double AtanAccurate(double x);

} // namespace orvel::numerics::detail
