#pragma once

// Sine, cosine, arctangent and the Euclidean norm with the same bits on every platform,
// compiler and CPU: built from the IEEE basic operations (+ - * / sqrt, rounded to nearest)
// and integer arithmetic only, never from the C library, whose results differ between
// systems and between the code paths one library picks by the CPU.
//
// Each result is computed in double-double arithmetic (an error below about 2^-45 ulp) and
// rounded once, so it is the correctly rounded value unless the exact value lies closer than
// that to a midpoint between two doubles (a subnormal hypot may also be rounded twice). There
// is no rounding test with a slower exact path behind it, so this is not proven for every
// double; the tests find no argument that rounds wrong against MPFR. Special values: sin and
// cos of an infinity or NaN are NaN, atan(+-inf) = +-pi/2 rounded, hypot of an infinity is
// +inf (also beside a NaN), signed zeros are kept where the function is odd.
namespace orvel::numerics {

double Sin(double x);
double Cos(double x);
double Atan(double x);

// sqrt(x^2 + y^2) and sqrt(x^2 + y^2 + z^2) without overflow or underflow of the squares.
double Hypot(double x, double y);
double Hypot(double x, double y, double z);

// pi as the programs form it, 4 * Atan(1), which is the double nearest to pi.
double Pi();

} // namespace orvel::numerics
