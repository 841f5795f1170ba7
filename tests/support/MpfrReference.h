#pragma once
// exp and ln rounded correctly by MPFR: the reference the project's own functions are checked
// against. Only for tests; MPFR is never linked into the program.
#include <cmath>
#include <cstdint>
#include <mpfr.h>

namespace orvel::testing {

// The exponent range of doubles, so that MPFR rounds results below 2^-1022 as a double's
// subnormals do (after mpfr_subnormalize). Per thread: MPFR keeps the range in thread-local
// state.
inline void UseDoubleRange() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
}

enum class Fn { Exp, Log };

// f(x) rounded to nearest as a double.
inline double Rounded(Fn f, double x) {
    UseDoubleRange();
    mpfr_t a, y;
    mpfr_init2(a, 53);
    mpfr_init2(y, 53);
    mpfr_set_d(a, x, MPFR_RNDN);
    int t = f == Fn::Exp ? mpfr_exp(y, a, MPFR_RNDN) : mpfr_log(y, a, MPFR_RNDN);
    t = mpfr_subnormalize(y, t, MPFR_RNDN);
    const double r = mpfr_get_d(y, MPFR_RNDN);
    mpfr_clear(a);
    mpfr_clear(y);
    return r;
}

inline double CrExp(double x) {
    return Rounded(Fn::Exp, x);
}
inline double CrLog(double x) {
    return Rounded(Fn::Log, x);
}

} // namespace orvel::testing
