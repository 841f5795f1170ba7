#pragma once

// Sine, cosine, arctangent and the Euclidean norm with the same bits on every platform,
// compiler and CPU: built from the IEEE basic operations (+ - * / sqrt, rounded to nearest)
// and integer arithmetic only, never from the C library, whose results differ between
// systems and between the code paths one library picks by the CPU.
//
// Sin, Cos and Atan are correctly rounded (to nearest, ties to even): a double-double
// evaluation (error below 2^-80 relative) is rounded where that bound decides the rounding,
// and otherwise (about one argument in 2^26) a 256-bit fixed-point one. Hypot has only the
// double-double evaluation (error below about 2^-45 ulp), so it is the correctly rounded
// value unless the exact one lies closer than that to a midpoint between two doubles, and a
// subnormal result may be rounded twice. Special values: sin and cos of an infinity or NaN
// are NaN, atan(+-inf) = +-pi/2 rounded, hypot of an infinity is +inf (also beside a NaN),
// signed zeros are kept where the function is odd.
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
