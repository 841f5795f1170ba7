// The vectors every pull kernel works in, and the r³ of a pair that they all round alike.
// Per-target code: FastKernels.cpp includes this once for every SIMD target.
#if defined(ORVEL_SIMULATION_KERNEL_VECTORS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVEL_SIMULATION_KERNEL_VECTORS_INL_H_
#undef ORVEL_SIMULATION_KERNEL_VECTORS_INL_H_
#else
#define ORVEL_SIMULATION_KERNEL_VECTORS_INL_H_
#endif

#include "simulation/KernelJob.h"

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;

// r³ of a pair from its differences, with the operations and their order of PullLiteral
// (both kernels take it from here, so that they round alike).
HWY_INLINE V CubedDistance(V dx, V dy, V dz) {
    const V r2 = hn::Add(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)), hn::Mul(dz, dz));
    const V r = hn::Sqrt(r2);
    return hn::Mul(hn::Mul(r, r), r);
}

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#endif // ORVEL_SIMULATION_KERNEL_VECTORS_INL_H_
