// The symmetric pass's tiles off the diagonal with eight lanes (AVX-512): rows and columns
// skewed across the lanes, so that the column sums move in registers.
// Per-target code: FastKernels.cpp includes this once for every SIMD target.
#if defined(ORVEL_SIMULATION_KERNEL_SKEWED_TILES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVEL_SIMULATION_KERNEL_SKEWED_TILES_INL_H_
#undef ORVEL_SIMULATION_KERNEL_SKEWED_TILES_INL_H_
#else
#define ORVEL_SIMULATION_KERNEL_SKEWED_TILES_INL_H_
#endif

#include "simulation/KernelJob.h"
#include "simulation/KernelVectors-inl.h"

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_ARCH_X86 && HWY_TARGET <= HWY_AVX3
// With eight lanes, handing a group's terms to the columns through memory costs about as
// much as the divisions: each column takes them one after the other, 24 scalar loads and
// subtractions against the group's three vector divisions for it (one thread, 4096
// objects: 0.76-0.78 of the divide unit's limit), and a transpose of eight columns in
// registers takes 24 shuffles per component. So off the diagonal the tile runs skewed
// instead: lane l works on row i+l and column c-l at step c, one step behind lane l-1. Row
// sums stay in their lanes; the column sums move up one lane a step, following their
// column, so every column meets its rows in increasing order and every row its columns,
// with nothing but one shift per component and step. A lane moves on to the next group of
// rows as it finishes its row, so only the first and the last seven steps of a tile run
// with idle lanes.
constexpr bool kSkewedTiles = true;

// Lane 0 takes x, lane l the lane l-1 of v.
HWY_INLINE V ShiftUpInto(V v, double x) {
    const __m512i up =
        _mm512_alignr_epi64(_mm512_castpd_si512(v.raw), _mm512_castpd_si512(_mm512_set1_pd(x)), 7);
    return V{_mm512_castsi512_pd(up)};
}

HWY_INLINE void StoreLane7(V v, double* at) {
    _mm_storeh_pd(at, _mm512_extractf64x2_pd(v.raw, 3));
}

// The state of a skewed tile: step t = g·W + c pairs, in lane l, row l of group g - (c < l)
// with column c-l (mod W). Lane c moves on to its row of group g at step c of group g.
struct Skew {
    V xa, ya, za; // the rows' positions at step t + kSkewAhead
    V ax, ay, az; // their sums
    V cx, cy, cz; // the column sums, lane l that of column c-l
    // The r³ and the numerators (the differences times mg) of steps t and t+1.
    V r3[2], nx[2], ny[2], nz[2];
};

// The r³ of a step are computed two steps before its terms, so that its square root is in
// the core's queues before the divisions of the step between need the divide unit (as in
// PullOffDiagonal): 0.87 of the unit's limit on one thread at 4096 objects, against 0.71.
constexpr std::size_t kSkewAhead = 2;

HWY_INLINE hn::Mask<D> OnlyLane(std::size_t l) {
    return hn::Mask<D>{static_cast<__mmask8>(1u << l)};
}

// Lane l of r takes lane l of the group at p.
HWY_INLINE void MoveOn(hn::Mask<D> lane, const double* px, const double* py, const double* pz, V& x,
                       V& y, V& z) {
    const D d;
    x = hn::IfThenElse(lane, hn::Load(d, px), x);
    y = hn::IfThenElse(lane, hn::Load(d, py), y);
    z = hn::IfThenElse(lane, hn::Load(d, pz), z);
}

// The head of a group (its first eight steps) and the steps that reach into the next group
// must not overlap.
constexpr int kSkewMinWidth = 8 + static_cast<int>(kSkewAhead);

// Rows i0 .. i1-1 (rounded up to whole groups) against columns j0 .. j1-1, at least
// kSkewMinWidth of them. scratch: page-aligned, TileDoubles of it.
void PullOffDiagonalSkewed(const PullJob& job, int i0, int i1, int j0, int j1, double* scratch) {
    const D d;
    constexpr std::size_t L = 8;
    static_assert(hn::MaxLanes(D()) == L && kSkewAhead == 2);
    const V mg = hn::Set(d, job.mg);
    const V zero = hn::Zero(d);
    // An even number of columns, so that every step of a group has the parity of its column:
    // an odd block takes the padding object after it as one more column (its pairs add +0).
    const std::size_t W = static_cast<std::size_t>(j1 - j0 + ((j1 - j0) & 1));
    const std::size_t G = (static_cast<std::size_t>(i1 - i0) + L - 1) / L;
    const Sums row = SumsOf(job, i0 / job.block);
    const Sums col = SumsOf(job, j0 / job.block);
    // The columns' positions backwards and wrapped round, so that one load gives lane l
    // column c-l (mod W): lane l of px + W-1-c.
    double* const px = scratch + kCopyOffset;
    double* const py = px + W + L - 1;
    double* const pz = py + W + L - 1;
    for (std::size_t p = 0; p < W + L - 1; ++p) {
        const std::size_t k = static_cast<std::size_t>(j0) + (p < W ? W - 1 - p : 2 * W - 1 - p);
        px[p] = job.x[k];
        py[p] = job.y[k];
        pz[p] = job.z[k];
    }
    // The rows' positions, copied for the same reason.
    double* const x = scratch + 2 * kPageDoubles + kCopyOffset;
    double* const y = x + G * L;
    double* const z = y + G * L;
    std::copy_n(job.x + i0, G * L, x);
    std::copy_n(job.y + i0, G * L, y);
    std::copy_n(job.z + i0, G * L, z);

    Skew s;
    s.xa = hn::Load(d, x);
    s.ya = hn::Load(d, y);
    s.za = hn::Load(d, z);
    s.ax = hn::Load(d, row.x);
    s.ay = hn::Load(d, row.y);
    s.az = hn::Load(d, row.z);
    s.cx = s.cy = s.cz = zero;
    // The r³ and the numerators of step c's pairs, into slot k; the differences are those
    // that the step's own lanes would take, as the rows' positions ahead are the step's.
    auto reach = [&](std::size_t k, std::size_t c) HWY_ATTR __attribute__((always_inline)) {
        const V dx = hn::Sub(hn::LoadU(d, px + W - 1 - c), s.xa);
        const V dy = hn::Sub(hn::LoadU(d, py + W - 1 - c), s.ya);
        const V dz = hn::Sub(hn::LoadU(d, pz + W - 1 - c), s.za);
        s.r3[k] = CubedDistance(dx, dy, dz);
        s.nx[k] = hn::Mul(dx, mg);
        s.ny[k] = hn::Mul(dy, mg);
        s.nz[k] = hn::Mul(dz, mg);
    };
    reach(0, 0);
    reach(1, 1);
    // Step c of group g. ahead: the column of step t+2 (whose rows' lane aheadLane moves
    // on first, unless it is L); evict: lane 7's column is done with its group; valid:
    // the lanes whose pairs are real.
    auto step = [&](auto parity, std::size_t c, std::size_t ahead, std::size_t aheadLane,
                    std::size_t aheadGroup, bool evict, hn::Mask<D> valid) HWY_ATTR
        __attribute__((always_inline)) {
        if (aheadLane < L) {
            const std::size_t next = aheadGroup * L;
            MoveOn(OnlyLane(aheadLane), x + next, y + next, z + next, s.xa, s.ya, s.za);
        }
        // Step t+2 has the slot of step t: it is refilled as soon as it is read.
        constexpr int P = decltype(parity)::value;
        const V r3 = s.r3[P], nx = s.nx[P], ny = s.ny[P], nz = s.nz[P];
        reach(P, ahead);
        if (evict) {
            const std::size_t out = c >= L ? c - L : c + W - L;
            // Lane 7 alone, stored in place (the sums have room before the first block):
            // one instruction where taking the lane out first takes two.
            hn::BlendedStore(s.cx, OnlyLane(L - 1), d, col.x + out - (L - 1));
            hn::BlendedStore(s.cy, OnlyLane(L - 1), d, col.y + out - (L - 1));
            hn::BlendedStore(s.cz, OnlyLane(L - 1), d, col.z + out - (L - 1));
        }
        s.cx = ShiftUpInto(s.cx, col.x[c]);
        s.cy = ShiftUpInto(s.cy, col.y[c]);
        s.cz = ShiftUpInto(s.cz, col.z[c]);
        // Not greater than 0 (zero, or not a number), or no real pair: the term is +0.
        const __mmask8 pulls = _mm512_mask_cmp_pd_mask(valid.raw, r3.raw, zero.raw, _CMP_GT_OQ);
        const V tx{_mm512_maskz_div_pd(pulls, nx.raw, r3.raw)};
        const V ty{_mm512_maskz_div_pd(pulls, ny.raw, r3.raw)};
        const V tz{_mm512_maskz_div_pd(pulls, nz.raw, r3.raw)};
        s.ax = hn::Add(s.ax, tx);
        s.ay = hn::Add(s.ay, ty);
        s.az = hn::Add(s.az, tz);
        s.cx = hn::Sub(s.cx, tx);
        s.cy = hn::Sub(s.cy, ty);
        s.cz = hn::Sub(s.cz, tz);
    };
    const auto all = hn::FirstN(d, L);
    const std::integral_constant<int, 0> even;
    const std::integral_constant<int, 1> odd;
    for (std::size_t g = 0;; ++g) {
        // Lane c finishes its row of group g-1 at step c and starts that of group g. Lanes
        // above c have not begun in the first group; those up to c are done after the last.
        auto head = [&](auto parity, std::size_t c) HWY_ATTR __attribute__((always_inline)) {
            if (g > 0) {
                const auto lane = OnlyLane(c);
                const std::size_t done = (g - 1) * L;
                hn::BlendedStore(s.ax, lane, d, row.x + done);
                hn::BlendedStore(s.ay, lane, d, row.y + done);
                hn::BlendedStore(s.az, lane, d, row.z + done);
                if (g < G) {
                    const std::size_t next = g * L;
                    MoveOn(lane, row.x + next, row.y + next, row.z + next, s.ax, s.ay, s.az);
                }
            }
            const bool aheadMoves = c + kSkewAhead < L && g > 0 && g < G;
            const auto valid = g == 0   ? hn::FirstN(d, c + 1)
                               : g == G ? hn::Not(hn::FirstN(d, c + 1))
                                        : all;
            step(parity, c, c + kSkewAhead, aheadMoves ? c + kSkewAhead : L, g, g > 0, valid);
        };
        for (std::size_t c = 0; c < L; c += 2) {
            head(even, c);
            if (g == G && c + 1 == L - 1) break;
            head(odd, c + 1);
        }
        if (g == G) break;
        for (std::size_t c = L; c + kSkewAhead < W; c += 2) {
            step(even, c, c + kSkewAhead, L, g, true, all);
            step(odd, c + 1, c + 1 + kSkewAhead, L, g, true, all);
        }
        // The last two steps reach into the next group.
        const bool more = g + 1 < G;
        step(even, W - 2, 0, more ? 0 : L, g + 1, true, all);
        step(odd, W - 1, 1, more ? 1 : L, g + 1, true, all);
    }
    StoreLane7(s.cx, col.x + W - 1);
    StoreLane7(s.cy, col.y + W - 1);
    StoreLane7(s.cz, col.z + W - 1);
    const std::size_t last = (G - 1) * L;
    hn::BlendedStore(s.ax, OnlyLane(L - 1), d, row.x + last);
    hn::BlendedStore(s.ay, OnlyLane(L - 1), d, row.y + last);
    hn::BlendedStore(s.az, OnlyLane(L - 1), d, row.z + last);
}
#else
constexpr bool kSkewedTiles = false;
constexpr int kSkewMinWidth = 0;
inline void PullOffDiagonalSkewed(const PullJob&, int, int, int, int, double*) {}
#endif

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#endif // ORVEL_SIMULATION_KERNEL_SKEWED_TILES_INL_H_
