// The symmetric pass on one thread: a group of rows against all the columns after it in
// one skewed run.
// Per-target code: FastKernels.cpp includes this once for every SIMD target.
#if defined(ORVEL_SIMULATION_KERNEL_STRIPS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVEL_SIMULATION_KERNEL_STRIPS_INL_H_
#undef ORVEL_SIMULATION_KERNEL_STRIPS_INL_H_
#else
#define ORVEL_SIMULATION_KERNEL_STRIPS_INL_H_
#endif

#include "simulation/KernelJob.h"
#include "simulation/KernelVectors-inl.h"

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One thread sums the pulls a group of rows after the other: the group's own pairs, then
// the group against every column after it in one skewed run (a strip), in which each pair
// is computed once. Lane l works on row i+L-1-l and column c-(L-1)+l at step c, so that one
// load of the positions in place gives every lane its column; the column sums move down
// one lane a step, the new column coming in at the top and the finished one leaving from
// lane 0. Every column meets the group's rows in increasing order and every row its columns,
// and a column has all the terms of the groups before it when its own group starts. The
// sums lie by component in one array each (see FastPhysics::SymmetricPass), so that a
// strip's columns follow one another. Against tiles, a strip has nothing to copy, no lanes
// that change rows and no pairs of a diagonal tile to settle column by column: one thread
// at 4096 objects with eight lanes ran 0.87-0.92 of the divide unit's limit against
// 0.81-0.89 with tiles, alternating.
#if HWY_ARCH_X86 && HWY_TARGET <= HWY_SSSE3 // not on the scalar or emulated targets
constexpr bool kStrips = true;

// Lane l takes lane l+1 of v, the top lane *in.
HWY_INLINE V ShiftDownInto(V v, const double* in) {
#if HWY_TARGET <= HWY_AVX3
    const __m512i down = _mm512_alignr_epi64(_mm512_castpd_si512(_mm512_set1_pd(*in)),
                                             _mm512_castpd_si512(v.raw), 1);
    return V{_mm512_castsi512_pd(down)};
#elif HWY_TARGET <= HWY_AVX2
    return V{_mm256_blend_pd(_mm256_permute4x64_pd(v.raw, 0x39), _mm256_set1_pd(*in), 0x8)};
#else
    return V{_mm_shuffle_pd(v.raw, _mm_set1_pd(*in), 1)};
#endif
}
#else
constexpr bool kStrips = false;
HWY_INLINE V ShiftDownInto(V v, const double*) {
    return v;
}
#endif

// Steps between the r³ of a step and its terms. With sixteen vector registers the values of
// two steps ahead do not fit beside the strip's state: with AVX2, one step ahead ran 8-10 %
// faster (one thread, 4096 objects, alternating), where two spilled to the stack.
constexpr std::size_t kStripAhead = hn::MaxLanes(D()) >= 8 ? 2 : 1;

// The group of rows i .. i+L-1 against columns j0 .. j1-1 (at least 2L of them).
void PullStripSkewed(const PullJob& job, std::size_t i, std::size_t j0, std::size_t j1) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    const V mg = hn::Set(d, job.mg);
    const V zero = hn::Zero(d);
    // An even number of columns, so that every step has the parity of its column: an odd
    // strip takes the padding object after the table as one more (its pairs add +0).
    const std::size_t W = j1 - j0 + ((j1 - j0) & 1);
    double* const rx = job.sums + i;
    double* const ry = rx + job.componentStride;
    double* const rz = ry + job.componentStride;
    double* const cx = job.sums + j0;
    double* const cy = cx + job.componentStride;
    double* const cz = cy + job.componentStride;
    const double* const px = job.x + j0 - (L - 1);
    const double* const py = job.y + j0 - (L - 1);
    const double* const pz = job.z + j0 - (L - 1);
    const V x = hn::Reverse(d, hn::Load(d, job.x + i));
    const V y = hn::Reverse(d, hn::Load(d, job.y + i));
    const V z = hn::Reverse(d, hn::Load(d, job.z + i));
    V ax = hn::Reverse(d, hn::Load(d, rx));
    V ay = hn::Reverse(d, hn::Load(d, ry));
    V az = hn::Reverse(d, hn::Load(d, rz));
    V sx = zero, sy = zero, sz = zero; // the column sums, lane l that of column c-(L-1)+l
    // The r³ and the numerators (the differences times mg) of the next kStripAhead steps:
    // those of a step are computed before the steps between, so that its square root is in
    // the core's queues before their divisions need the divide unit.
    V r3s[2], nxs[2], nys[2], nzs[2];
    auto reach = [&](std::size_t k, std::size_t c) HWY_ATTR __attribute__((always_inline)) {
        const V dx = hn::Sub(hn::LoadU(d, px + c), x);
        const V dy = hn::Sub(hn::LoadU(d, py + c), y);
        const V dz = hn::Sub(hn::LoadU(d, pz + c), z);
        r3s[k] = CubedDistance(dx, dy, dz);
        nxs[k] = hn::Mul(dx, mg);
        nys[k] = hn::Mul(dy, mg);
        nzs[k] = hn::Mul(dz, mg);
    };
    for (std::size_t k = 0; k < kStripAhead; ++k) reach(k, k);
    // Step c: lane 0's column (c-L) is done with the group, unless there is none yet.
    auto step = [&](auto parity, std::size_t c, bool evict, hn::Mask<D> valid, bool full = false)
        HWY_ATTR __attribute__((always_inline)) {
        // Step t + kStripAhead refills the slot of step t.
        constexpr std::size_t P = decltype(parity)::value % kStripAhead;
        const V r3 = r3s[P], nx = nxs[P], ny = nys[P], nz = nzs[P];
        reach(P, c + kStripAhead);
        if (evict) {
            cx[c - L] = hn::GetLane(sx);
            cy[c - L] = hn::GetLane(sy);
            cz[c - L] = hn::GetLane(sz);
        }
        sx = ShiftDownInto(sx, cx + c);
        sy = ShiftDownInto(sy, cy + c);
        sz = ShiftDownInto(sz, cz + c);
        // Not greater than 0 (zero, or not a number), or no column: the term is +0.
#if HWY_TARGET <= HWY_AVX3
        const __mmask8 pulls = _mm512_mask_cmp_pd_mask(valid.raw, r3.raw, zero.raw, _CMP_GT_OQ);
        const V tx{_mm512_maskz_div_pd(pulls, nx.raw, r3.raw)};
        const V ty{_mm512_maskz_div_pd(pulls, ny.raw, r3.raw)};
        const V tz{_mm512_maskz_div_pd(pulls, nz.raw, r3.raw)};
#else
        // (Every lane has a column in most steps: one operation less there.)
        const auto pulls = full ? hn::Gt(r3, zero) : hn::And(hn::Gt(r3, zero), valid);
        const V tx = hn::IfThenElseZero(pulls, hn::Div(nx, r3));
        const V ty = hn::IfThenElseZero(pulls, hn::Div(ny, r3));
        const V tz = hn::IfThenElseZero(pulls, hn::Div(nz, r3));
#endif
        ax = hn::Add(ax, tx);
        ay = hn::Add(ay, ty);
        az = hn::Add(az, tz);
        sx = hn::Sub(sx, tx);
        sy = hn::Sub(sy, ty);
        sz = hn::Sub(sz, tz);
    };
    const std::integral_constant<int, 0> even;
    const std::integral_constant<int, 1> odd;
    // The first L steps: lanes below L-1-c have no column yet; the last L: lanes from
    // L-1-(c-W) on are past the last one.
    const auto all = hn::FirstN(d, L);
    for (std::size_t c = 0; c < L; c += 2) {
        step(even, c, false, hn::Not(hn::FirstN(d, L - 1 - c)));
        step(odd, c + 1, false, hn::Not(hn::FirstN(d, L - 2 - c)));
    }
    for (std::size_t c = L; c < W; c += 2) {
        step(even, c, true, all, true);
        step(odd, c + 1, true, all, true);
    }
    for (std::size_t k = 0; k < L; k += 2) {
        step(even, W + k, true, hn::FirstN(d, L - 1 - k));
        step(odd, W + k + 1, true, hn::FirstN(d, L - 2 - k));
    }
    hn::Store(hn::Reverse(d, ax), d, rx);
    hn::Store(hn::Reverse(d, ay), d, ry);
    hn::Store(hn::Reverse(d, az), d, rz);
}

// Rows i0 .. i1-1 (whole SIMD groups) take their pairs with partners i0 .. j1-1, in
// increasing order, on top of their sums so far, as PullRows sums them.
void PullOwn(const PullJob& job, std::size_t i0, std::size_t i1, std::size_t j1) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    const V mg = hn::Set(d, job.mg);
    const V zero = hn::Zero(d);
    for (std::size_t i = i0; i < i1; i += L) {
        double* const rx = job.sums + i;
        double* const ry = rx + job.componentStride;
        double* const rz = ry + job.componentStride;
        const V xi = hn::Load(d, job.x + i), yi = hn::Load(d, job.y + i),
                zi = hn::Load(d, job.z + i);
        V ax = hn::Load(d, rx), ay = hn::Load(d, ry), az = hn::Load(d, rz);
        for (std::size_t j = i0; j < j1; ++j) {
            const V dx = hn::Sub(hn::Set(d, job.x[j]), xi);
            const V dy = hn::Sub(hn::Set(d, job.y[j]), yi);
            const V dz = hn::Sub(hn::Set(d, job.z[j]), zi);
            const V r3 = CubedDistance(dx, dy, dz);
            const auto pulls = hn::Gt(r3, zero);
            ax = hn::IfThenElse(pulls, hn::Add(ax, hn::Div(hn::Mul(dx, mg), r3)), ax);
            ay = hn::IfThenElse(pulls, hn::Add(ay, hn::Div(hn::Mul(dy, mg), r3)), ay);
            az = hn::IfThenElse(pulls, hn::Add(az, hn::Div(hn::Mul(dz, mg), r3)), az);
        }
        hn::Store(ax, d, rx);
        hn::Store(ay, d, ry);
        hn::Store(az, d, rz);
    }
}

// Whether this target runs strips (PullStrips).
bool HasStrips() {
    return kStrips;
}

// Rows begin .. begin+L-1 against all the objects from begin on, with sums by component
// (the last groups, with fewer than 2L columns after them, all at once from the row side):
// returns the end of the rows whose sums are complete.
int PullStrips(const PullJob& job, int begin) {
    const std::size_t L = hn::Lanes(D());
    const auto i = static_cast<std::size_t>(begin);
    const auto n = static_cast<std::size_t>(job.count);
    if (n - i >= 3 * L) {
        PullOwn(job, i, i + L, i + L);
        PullStripSkewed(job, i, i + L, n);
        return begin + static_cast<int>(L);
    }
    PullOwn(job, i, (n + L - 1) / L * L, n);
    return job.count;
}

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#endif // ORVEL_SIMULATION_KERNEL_STRIPS_INL_H_
