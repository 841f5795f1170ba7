#pragma once

namespace orvel::numerics {

// exp and ln rounded to nearest (ties never occur), for every double: the same bits on every
// platform, compiler and CPU. Only +, -, *, / and integer arithmetic are used, so the results do
// not depend on the C library or on fused multiply-add.
//
// Exp: NaN gives NaN, +inf gives +inf, -inf gives +0; overflow gives +inf and results below
// half the smallest subnormal give +0, without raising floating-point flags.
double Exp(double x);

// Log: NaN gives NaN, negative inputs give NaN, +-0 gives -inf, +inf gives +inf, 1 gives +0.
double Log(double x);

} // namespace orvel::numerics
