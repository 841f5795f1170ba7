// The pull kernels, compiled once per SIMD target (Highway's foreach_target re-includes this
// file) and picked at run time for the CPU at hand.
#include "simulation/FastKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simulation/FastKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using D = hn::ScalableTag<double>;
using V = hn::Vec<D>;

// Vectors of objects per partner. The pass is bound by the shared divide/square-root unit;
// the j iterations are independent apart from the final adds, so out-of-order execution
// already overlaps them: 1, 2 and 4 vectors measured the same with AVX2.
constexpr std::size_t kUnroll = 2;
static_assert(kRowAlignment % (kUnroll * hn::MaxLanes(D())) == 0);

std::int64_t KernelTarget() {
    return HWY_TARGET;
}

// r³ of a pair from its differences, with the operations and their order of PullLiteral
// (both kernels take it from here, so that they round alike).
HWY_INLINE V CubedDistance(V dx, V dy, V dz) {
    const V r2 = hn::Add(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)), hn::Mul(dz, dz));
    const V r = hn::Sqrt(r2);
    return hn::Mul(hn::Mul(r, r), r);
}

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

// The distance between two components' terms of a group of S rows.
inline std::size_t ComponentStride(const PullJob& job, std::size_t S) {
    return static_cast<std::size_t>(job.block) * S + kPad;
}

// Where the terms of group g of a tile go: per component, a block of columns of S rows.
inline double* GroupTerms(const PullJob& job, double* terms, std::size_t g, std::size_t S) {
    return terms + g * 3 * ComponentStride(job, S);
}

// Subtracts a group's terms from the sums of column k of the column block, in increasing
// row.
inline void SettleColumn(const PullJob& job, const double* group, std::size_t S, const Sums& col,
                         std::size_t k) {
    const double* tx = group + k * S;
    const double* ty = tx + ComponentStride(job, S);
    const double* tz = ty + ComponentStride(job, S);
    double sx = col.x[k], sy = col.y[k], sz = col.z[k];
    for (std::size_t s = 0; s < S; ++s) {
        sx -= tx[s];
        sy -= ty[s];
        sz -= tz[s];
    }
    col.x[k] = sx;
    col.y[k] = sy;
    col.z[k] = sz;
}

// Row vectors per group of the symmetric pass. Two load each partner once for twice the
// rows, but hold twice the registers: with AVX2, once the r³ are computed ahead (see
// PullOffDiagonal), one ran 2-3 % faster on one thread at 4096 objects (16.0-16.4 against
// 16.4-16.7 ms) and no slower on all threads.
constexpr std::size_t kTileUnroll = 1;
static_assert(kRowAlignment % (kTileUnroll * hn::MaxLanes(D())) == 0);
static_assert(kTileUnroll * hn::MaxLanes(D()) <= kMaxGroupRows);

// With four lanes: columns k .. k+3 at once. Four columns of four rows are transposed in
// registers, so that each lane subtracts its column's terms in increasing row, as above.
#if HWY_TARGET == HWY_SCALAR
constexpr bool kQuadColumns = false;
inline void SettleQuadComponent(const double*, std::size_t, double*) {}
#else
constexpr bool kQuadColumns = hn::MaxLanes(D()) == 4;

// One component: the terms of column k at t (S rows), of k+1 at t + S, and so on, from the
// four sums at at.
inline void SettleQuadComponent(const double* t, std::size_t S, double* at) {
    const D d;
    V a = hn::LoadU(d, at);
    for (std::size_t s = 0; s < S; s += 4) {
        const V r0 = hn::LoadU(d, t + s); // column k, rows s .. s+3
        const V r1 = hn::LoadU(d, t + S + s);
        const V r2 = hn::LoadU(d, t + 2 * S + s);
        const V r3 = hn::LoadU(d, t + 3 * S + s);
        const V t0 = hn::InterleaveLower(r0, r1);
        const V t1 = hn::InterleaveUpper(d, r0, r1);
        const V t2 = hn::InterleaveLower(r2, r3);
        const V t3 = hn::InterleaveUpper(d, r2, r3);
        a = hn::Sub(a, hn::ConcatLowerLower(d, t2, t0)); // row s of the four columns
        a = hn::Sub(a, hn::ConcatLowerLower(d, t3, t1));
        a = hn::Sub(a, hn::ConcatUpperUpper(d, t2, t0));
        a = hn::Sub(a, hn::ConcatUpperUpper(d, t3, t1));
    }
    hn::StoreU(a, d, at);
}
#endif

inline void SettleQuad(const PullJob& job, const double* group, std::size_t S, const Sums& col,
                       std::size_t k) {
    const std::size_t cs = ComponentStride(job, S);
    SettleQuadComponent(group + k * S, S, col.x + k);
    SettleQuadComponent(group + cs + k * S, S, col.y + k);
    SettleQuadComponent(group + 2 * cs + k * S, S, col.z + k);
}

// Columns begin .. end-1 of a group.
inline void SettleColumns(const PullJob& job, const double* group, std::size_t S, const Sums& col,
                          std::size_t begin, std::size_t end) {
    std::size_t k = begin;
    if constexpr (kQuadColumns)
        for (; k + 4 <= end; k += 4) SettleQuad(job, group, S, col, k);
    for (; k < end; ++k) SettleColumn(job, group, S, col, k);
}

// A group of rows of a tile in registers: their positions and their sums so far.
struct RowGroup {
    V x[kTileUnroll], y[kTileUnroll], z[kTileUnroll];
    V ax[kTileUnroll], ay[kTileUnroll], az[kTileUnroll];
};

// The group of objects i .. i+S-1, rows r .. r+S-1 of the row block.
HWY_INLINE void LoadGroup(const PullJob& job, const Sums& row, std::size_t i, std::size_t r,
                          RowGroup& g) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    for (std::size_t u = 0; u < kTileUnroll; ++u) {
        g.x[u] = hn::Load(d, job.x + i + u * L);
        g.y[u] = hn::Load(d, job.y + i + u * L);
        g.z[u] = hn::Load(d, job.z + i + u * L);
        g.ax[u] = hn::Load(d, row.x + r + u * L);
        g.ay[u] = hn::Load(d, row.y + r + u * L);
        g.az[u] = hn::Load(d, row.z + r + u * L);
    }
}

HWY_INLINE void StoreGroup(const RowGroup& g, const Sums& row, std::size_t r) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    for (std::size_t u = 0; u < kTileUnroll; ++u) {
        hn::Store(g.ax[u], d, row.x + r + u * L);
        hn::Store(g.ay[u], d, row.y + r + u * L);
        hn::Store(g.az[u], d, row.z + r + u * L);
    }
}

// The r³ of the group's rows with partner j, at r3 (S doubles).
HWY_INLINE void CubedDistances(const PullJob& job, std::size_t j, const RowGroup& g, double* r3) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    const V xj = hn::Set(d, job.x[j]);
    const V yj = hn::Set(d, job.y[j]);
    const V zj = hn::Set(d, job.z[j]);
    for (std::size_t u = 0; u < kTileUnroll; ++u)
        hn::Store(CubedDistance(hn::Sub(xj, g.x[u]), hn::Sub(yj, g.y[u]), hn::Sub(zj, g.z[u])), d,
                  r3 + u * L);
}

// The terms of the group's rows with partner j, added to the rows' sums; if keep, also
// stored at t of each component (S rows) for the column. r3s: the pairs' r³ from
// CubedDistances, or null to compute them here.
HWY_INLINE void PairGroup(const PullJob& job, std::size_t j, V mg, RowGroup& g, const double* r3s,
                          bool keep, double* tx, double* ty, double* tz) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    const V zero = hn::Zero(d);
    const V xj = hn::Set(d, job.x[j]);
    const V yj = hn::Set(d, job.y[j]);
    const V zj = hn::Set(d, job.z[j]);
    for (std::size_t u = 0; u < kTileUnroll; ++u) {
        const V dx = hn::Sub(xj, g.x[u]);
        const V dy = hn::Sub(yj, g.y[u]);
        const V dz = hn::Sub(zj, g.z[u]);
        const V r3 = r3s ? hn::Load(d, r3s + u * L) : CubedDistance(dx, dy, dz);
        const auto pulls = hn::Gt(r3, zero);
        const V fx = hn::IfThenElseZero(pulls, hn::Div(hn::Mul(dx, mg), r3));
        const V fy = hn::IfThenElseZero(pulls, hn::Div(hn::Mul(dy, mg), r3));
        const V fz = hn::IfThenElseZero(pulls, hn::Div(hn::Mul(dz, mg), r3));
        g.ax[u] = hn::Add(g.ax[u], fx);
        g.ay[u] = hn::Add(g.ay[u], fy);
        g.az[u] = hn::Add(g.az[u], fz);
        if (keep) {
            hn::Store(fx, d, tx + u * L);
            hn::Store(fy, d, ty + u * L);
            hn::Store(fz, d, tz + u * L);
        }
    }
}

// The tiles of the symmetric pass: rows i0 .. i1-1 (i1 rounded up to whole row groups)
// against partners j0 .. j1-1, added to the blocks' sums already there. Each term
// T = (Pj - Pi)·mg / r³ is computed once: the rows add it, in increasing j, and the columns
// subtract it, in increasing i, a group of rows after the other (terms holds two groups'
// worth of them). A tile on the diagonal (i0 == j0) does the same
// within its block: a group of rows takes every ordered pair among its own rows, as
// PullRows does, and pairs once with the columns after it; those columns take the group's
// terms before their own group starts, so that every row still sees its partners in
// increasing order (the groups before it, its own group, the columns after it).
//
// Why the column sums come out as the literal loop's: j's own term is (Pi - Pj)·mg / r³
// with the same r³, and negating the difference negates the product and the quotient
// exactly, so for every number T it is -T, and sum - T is sum + (-T). A NaN term arises
// only where r³ > 0, so not from a NaN difference: it is the default NaN of an invalid
// operation or the NaN of mg, the same from both sides; subtraction passes it on unchanged,
// as the literal addition does (negating it would flip its sign). A pair that adds nothing
// adds +0 here, which changes no sum, since a sum that starts at +0 never becomes -0.
// Padding objects sit at NaN, so their pairs add +0 as well.

constexpr std::size_t kAhead = 2;
constexpr std::size_t kAheadSlots = 4; // a power of two above kAhead

// A tile off the diagonal, four columns a step: a group's terms are taken from the columns while
// the next group's are computed, so that the subtractions run beside the divisions instead of after
// them; a column still has every term of one group before those of the next.
void PullOffDiagonal(const PullJob& job, int i0, int i1, int j0, int j1, double* terms) {
    const std::size_t S = kTileUnroll * hn::Lanes(D());
    const V mg = hn::Set(D(), job.mg);
    const std::size_t width = static_cast<std::size_t>(j1 - j0);
    const std::size_t quads = kQuadColumns ? width / 4 * 4 : 0;
    const Sums row = SumsOf(job, i0 / job.block);
    const Sums col = SumsOf(job, j0 / job.block);
    const std::size_t j = static_cast<std::size_t>(j0);
    const double* pending = nullptr;
    std::size_t group = 0;
    for (std::size_t i = static_cast<std::size_t>(i0); i < static_cast<std::size_t>(i1);
         i += S, ++group) {
        double* const tx = GroupTerms(job, terms, group & 1, S);
        double* const ty = tx + ComponentStride(job, S);
        double* const tz = ty + ComponentStride(job, S);
        const std::size_t r = i - static_cast<std::size_t>(i0);
        RowGroup g;
        LoadGroup(job, row, i, r, g);
        // The r³ of a column are computed kAhead columns before its terms, so that the
        // square roots run beside the divisions of the columns before: one column after
        // the other, the divisions wait for the square root, and the core's queues fill up
        // with the column's other operations before the next square root can start. One
        // thread, 4096 objects, two row vectors per group: 16.1-16.7 ms against 17.1-17.5
        // ms without. With one row vector, kAhead 1, 2 and 4: 16.9-18.1, 16.1-16.4 and
        // 16.3-17.1 ms.
        HWY_ALIGN double ahead[kAheadSlots][kMaxGroupRows];
        auto reach = [&](std::size_t k) HWY_ATTR __attribute__((always_inline)) {
            CubedDistances(job, j + k, g, ahead[k % kAheadSlots]);
        };
        auto pair = [&](std::size_t k) HWY_ATTR __attribute__((always_inline)) {
            if (k + kAhead < width) reach(k + kAhead);
            PairGroup(job, j + k, mg, g, ahead[k % kAheadSlots], true, tx + k * S, ty + k * S,
                      tz + k * S);
        };
        for (std::size_t k = 0; k < std::min(kAhead, width); ++k) reach(k);
        // The columns take the group before's terms one component at a time, between this
        // group's columns: all three at once, after every fourth column, crowd the
        // divisions out of the core's queues (13 % slower with AVX2, on one thread and on
        // all).
        std::size_t k = 0;
        if (pending)
            for (const std::size_t cs = ComponentStride(job, S); k < quads; k += 4) {
                const double* const t = pending + k * S;
                pair(k);
                SettleQuadComponent(t, S, col.x + k);
                pair(k + 1);
                SettleQuadComponent(t + cs, S, col.y + k);
                pair(k + 2);
                SettleQuadComponent(t + 2 * cs, S, col.z + k);
                pair(k + 3);
            }
        for (; k < width; ++k) {
            pair(k);
            if (pending && !kQuadColumns) SettleColumn(job, pending, S, col, k);
        }
        StoreGroup(g, row, r);
        if (pending && kQuadColumns) SettleColumns(job, pending, S, col, quads, width);
        pending = tx;
    }
    if (pending) SettleColumns(job, pending, S, col, 0, width);
}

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

// A tile on the diagonal: the columns of the groups before are done, those of this group
// are its own pairs, and those after it take the terms.
void PullDiagonal(const PullJob& job, int i0, int i1, int j1, double* terms) {
    const std::size_t S = kTileUnroll * hn::Lanes(D());
    const V mg = hn::Set(D(), job.mg);
    const std::size_t width = static_cast<std::size_t>(j1 - i0);
    const Sums sums = SumsOf(job, i0 / job.block);
    double* const tx = GroupTerms(job, terms, 0, S);
    double* const ty = tx + ComponentStride(job, S);
    double* const tz = ty + ComponentStride(job, S);
    for (std::size_t i = static_cast<std::size_t>(i0); i < static_cast<std::size_t>(i1); i += S) {
        const std::size_t own = i - static_cast<std::size_t>(i0);
        const std::size_t shared = std::min(own + S, width);
        RowGroup g;
        LoadGroup(job, sums, i, own, g);
        for (std::size_t k = own; k < width; ++k)
            PairGroup(job, static_cast<std::size_t>(i0) + k, mg, g, nullptr, k >= shared,
                      tx + k * S, ty + k * S, tz + k * S);
        StoreGroup(g, sums, own);
        if (shared < width) SettleColumns(job, tx, S, sums, shared, width);
    }
}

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

void PullTile(const PullJob& job, int i0, int i1, int j0, int j1, double* terms) {
    if (i0 == j0)
        PullDiagonal(job, i0, i1, j1, terms);
    else if (kSkewedTiles && j1 - j0 >= kSkewMinWidth)
        PullOffDiagonalSkewed(job, i0, i1, j0, j1, terms);
    else
        PullOffDiagonal(job, i0, i1, j0, j1, terms);
}

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <hwy/targets.h>

namespace orvel {
namespace fast {
HWY_EXPORT(KernelTarget);
HWY_EXPORT(PullRows);
HWY_EXPORT(PullTile);
HWY_EXPORT(PullStrips);
HWY_EXPORT(HasStrips);

PullFn ChosenKernel() {
    HWY_DYNAMIC_DISPATCH(KernelTarget)(); // settles the dispatch choice on this thread
    return &HWY_DYNAMIC_DISPATCH(PullRows);
}

TileFn ChosenTileKernel() {
    HWY_DYNAMIC_DISPATCH(KernelTarget)();
    return &HWY_DYNAMIC_DISPATCH(PullTile);
}

StripFn ChosenStripKernel() {
    HWY_DYNAMIC_DISPATCH(KernelTarget)();
    return HWY_DYNAMIC_DISPATCH(HasStrips)() ? &HWY_DYNAMIC_DISPATCH(PullStrips) : nullptr;
}

} // namespace fast

std::vector<std::int64_t> FastKernelTargets() {
    return hwy::SupportedAndGeneratedTargets();
}

void ForceFastKernelTarget(std::int64_t target) {
    hwy::SetSupportedTargetsForTest(target);
}

std::string KernelTargetName(std::int64_t target) {
    return hwy::TargetName(target);
}

std::string FastKernelTargetName() {
    return KernelTargetName(HWY_DYNAMIC_DISPATCH(fast::KernelTarget)());
}

} // namespace orvel
#endif // HWY_ONCE
