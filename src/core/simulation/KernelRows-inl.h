// The ordered pass: each row sums the pulls of all its partners on its own.
// Per-target code: FastKernels.cpp includes this once for every SIMD target.
#if defined(ORVEL_SIMULATION_KERNEL_ROWS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVEL_SIMULATION_KERNEL_ROWS_INL_H_
#undef ORVEL_SIMULATION_KERNEL_ROWS_INL_H_
#else
#define ORVEL_SIMULATION_KERNEL_ROWS_INL_H_
#endif

#include "simulation/KernelJob.h"
#include "simulation/KernelVectors-inl.h"

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Vectors of objects per partner. The pass is bound by the shared divide/square-root unit;
// the j iterations are independent apart from the final adds, so out-of-order execution
// already overlaps them: 1, 2 and 4 vectors measured the same with AVX2.
constexpr std::size_t kUnroll = 2;
static_assert(kRowAlignment % (kUnroll * hn::MaxLanes(D())) == 0);

// Sums the pull on objects begin .. end-1 (end rounded up to whole SIMD groups). Per lane
// the operations and their order are those of PullLiteral. The difference is taken once
// as Pj - Pi: its square equals that of Pi - Pj to the bit, since rounding is symmetric.
void PullRows(const PullJob& job, int begin, int end) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    const V mg = hn::Set(d, job.mg);
    const V zero = hn::Zero(d);
    for (std::size_t i = static_cast<std::size_t>(begin); i < static_cast<std::size_t>(end);
         i += kUnroll * L) {
        V xi[kUnroll], yi[kUnroll], zi[kUnroll], ax[kUnroll], ay[kUnroll], az[kUnroll];
        for (std::size_t u = 0; u < kUnroll; ++u) {
            xi[u] = hn::Load(d, job.x + i + u * L);
            yi[u] = hn::Load(d, job.y + i + u * L);
            zi[u] = hn::Load(d, job.z + i + u * L);
            ax[u] = ay[u] = az[u] = zero;
        }
        for (int j = 0; j < job.count; ++j) {
            const V xj = hn::Set(d, job.x[j]);
            const V yj = hn::Set(d, job.y[j]);
            const V zj = hn::Set(d, job.z[j]);
            for (std::size_t u = 0; u < kUnroll; ++u) {
                const V dx = hn::Sub(xj, xi[u]);
                const V dy = hn::Sub(yj, yi[u]);
                const V dz = hn::Sub(zj, zi[u]);
                const V r3 = CubedDistance(dx, dy, dz);
                // Not greater than 0 (zero, or not a number): the lane keeps its sum as it is.
                const auto pulls = hn::Gt(r3, zero);
                ax[u] = hn::IfThenElse(pulls, hn::Add(ax[u], hn::Div(hn::Mul(dx, mg), r3)), ax[u]);
                ay[u] = hn::IfThenElse(pulls, hn::Add(ay[u], hn::Div(hn::Mul(dy, mg), r3)), ay[u]);
                az[u] = hn::IfThenElse(pulls, hn::Add(az[u], hn::Div(hn::Mul(dz, mg), r3)), az[u]);
            }
        }
        for (std::size_t u = 0; u < kUnroll; ++u) {
            hn::Store(ax[u], d, job.ax + i + u * L);
            hn::Store(ay[u], d, job.ay + i + u * L);
            hn::Store(az[u], d, job.az + i + u * L);
        }
    }
}

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#endif // ORVEL_SIMULATION_KERNEL_ROWS_INL_H_
