// The symmetric pass's tiles on any target: each pair computed once, its term added to the
// row and subtracted from the column.
// Per-target code: FastKernels.cpp includes this once for every SIMD target.
#if defined(ORVEL_SIMULATION_KERNEL_TILES_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef ORVEL_SIMULATION_KERNEL_TILES_INL_H_
#undef ORVEL_SIMULATION_KERNEL_TILES_INL_H_
#else
#define ORVEL_SIMULATION_KERNEL_TILES_INL_H_
#endif

#include "simulation/KernelJob.h"
#include "simulation/KernelVectors-inl.h"

#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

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

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#endif // ORVEL_SIMULATION_KERNEL_TILES_INL_H_
