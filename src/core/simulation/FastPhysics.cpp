// The pull kernel is compiled once per SIMD target (Highway's foreach_target re-includes
// this file) and picked at run time for the CPU at hand.
#ifndef ORVEL_FAST_PHYSICS_SHARED
#define ORVEL_FAST_PHYSICS_SHARED
#include "simulation/FastPhysics.h"

#include <cstddef>

namespace orvel::fast {

// Positions in structure-of-arrays form and the summed pulls, one lane per object; padded
// to a multiple of kRowAlignment so that the last SIMD group reads and writes in bounds.
struct PullJob {
    const double* x;
    const double* y;
    const double* z;
    double* ax;
    double* ay;
    double* az;
    int count; // partners j = 0 .. count-1
    double mg; // Mass * GravConst
};

// Objects per block of the symmetric pass: its tiles pair one block of rows with one block
// of columns. A multiple of kRowAlignment, so that row groups never straddle two blocks.
inline constexpr int kBlock = 64;
// The terms of two groups of rows against one block of columns, per component.
inline constexpr int kStripDoubles = 2 * 3 * kBlock * kRowAlignment;

} // namespace orvel::fast
#endif

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simulation/FastPhysics.cpp"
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
                const V r2 = hn::Add(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)), hn::Mul(dz, dz));
                const V r = hn::Sqrt(r2);
                const V r3 = hn::Mul(hn::Mul(r, r), r);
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

// One tile of the symmetric pass: rows i0 .. i1-1 (i1 rounded up to whole row groups)
// against partners j0 .. j1-1, added to the sums already in job.ax/ay/az. A tile on the
// diagonal (i0 == j0) takes every ordered pair of its block, like PullRows. Otherwise each
// term T = (Pj - Pi)·mg / r³ is computed once: the rows add it, in increasing j, and the
// columns subtract it, in increasing i.
//
// Why the column sums come out as the literal loop's: j's own term is (Pi - Pj)·mg / r³
// with the same r³, and negating the difference negates the product and the quotient
// exactly, so for every number T it is -T, and sum - T is sum + (-T). A NaN term arises
// only where r³ > 0, so not from a NaN difference: it is the default NaN of an invalid
// operation or the NaN of mg, the same from both sides; subtraction passes it on unchanged,
// as the literal addition does (negating it would flip its sign). A pair that adds nothing
// adds +0 here, which changes no sum, since a sum that starts at +0 never becomes -0.
// Padding objects sit at NaN, so their pairs add +0 as well.
void PullTile(const PullJob& job, int i0, int i1, int j0, int j1, double* strips) {
    const D d;
    const std::size_t L = hn::Lanes(d);
    const std::size_t S = kUnroll * L; // rows per group
    const V mg = hn::Set(d, job.mg);
    const V zero = hn::Zero(d);
    const bool diagonal = i0 == j0;
    const std::size_t width = static_cast<std::size_t>(j1 - j0);
    // A column's three sums take a group's terms in increasing i. They are subtracted while
    // the next group's terms are computed, so that the adds run beside the divisions
    // instead of after them; a column has every term of one group before those of the next.
    const double* pending = nullptr;
    auto settle = [&](const double* t, std::size_t k) {
        const std::size_t j = static_cast<std::size_t>(j0) + k;
        double sx = job.ax[j], sy = job.ay[j], sz = job.az[j];
        const double* tx = t + k * S;
        const double* ty = tx + kBlock * S;
        const double* tz = ty + kBlock * S;
        for (std::size_t s = 0; s < S; ++s) {
            sx -= tx[s];
            sy -= ty[s];
            sz -= tz[s];
        }
        job.ax[j] = sx;
        job.ay[j] = sy;
        job.az[j] = sz;
    };
    std::size_t group = 0;
    for (std::size_t i = static_cast<std::size_t>(i0); i < static_cast<std::size_t>(i1);
         i += S, ++group) {
        double* const tx = strips + (group & 1) * (kStripDoubles / 2);
        double* const ty = tx + kBlock * S;
        double* const tz = ty + kBlock * S;
        V xi[kUnroll], yi[kUnroll], zi[kUnroll], ax[kUnroll], ay[kUnroll], az[kUnroll];
        for (std::size_t u = 0; u < kUnroll; ++u) {
            xi[u] = hn::Load(d, job.x + i + u * L);
            yi[u] = hn::Load(d, job.y + i + u * L);
            zi[u] = hn::Load(d, job.z + i + u * L);
            ax[u] = hn::Load(d, job.ax + i + u * L);
            ay[u] = hn::Load(d, job.ay + i + u * L);
            az[u] = hn::Load(d, job.az + i + u * L);
        }
        for (std::size_t k = 0; k < width; ++k) {
            const std::size_t j = static_cast<std::size_t>(j0) + k;
            const V xj = hn::Set(d, job.x[j]);
            const V yj = hn::Set(d, job.y[j]);
            const V zj = hn::Set(d, job.z[j]);
            for (std::size_t u = 0; u < kUnroll; ++u) {
                const V dx = hn::Sub(xj, xi[u]);
                const V dy = hn::Sub(yj, yi[u]);
                const V dz = hn::Sub(zj, zi[u]);
                const V r2 = hn::Add(hn::Add(hn::Mul(dx, dx), hn::Mul(dy, dy)), hn::Mul(dz, dz));
                const V r = hn::Sqrt(r2);
                const V r3 = hn::Mul(hn::Mul(r, r), r);
                const auto pulls = hn::Gt(r3, zero);
                const V fx = hn::IfThenElseZero(pulls, hn::Div(hn::Mul(dx, mg), r3));
                const V fy = hn::IfThenElseZero(pulls, hn::Div(hn::Mul(dy, mg), r3));
                const V fz = hn::IfThenElseZero(pulls, hn::Div(hn::Mul(dz, mg), r3));
                ax[u] = hn::Add(ax[u], fx);
                ay[u] = hn::Add(ay[u], fy);
                az[u] = hn::Add(az[u], fz);
                if (!diagonal) {
                    hn::Store(fx, d, tx + k * S + u * L);
                    hn::Store(fy, d, ty + k * S + u * L);
                    hn::Store(fz, d, tz + k * S + u * L);
                }
            }
            if (pending) settle(pending, k);
        }
        for (std::size_t u = 0; u < kUnroll; ++u) {
            hn::Store(ax[u], d, job.ax + i + u * L);
            hn::Store(ay[u], d, job.ay + i + u * L);
            hn::Store(az[u], d, job.az + i + u * L);
        }
        if (!diagonal) pending = tx;
    }
    if (pending)
        for (std::size_t k = 0; k < width; ++k) settle(pending, k);
}

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <hwy/aligned_allocator.h>
#include <hwy/targets.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace orvel {
namespace fast {
HWY_EXPORT(KernelTarget);
HWY_EXPORT(PullRows);
HWY_EXPORT(PullTile);

using PullFn = void (*)(const PullJob&, int, int);
using TileFn = void (*)(const PullJob&, int, int, int, int, double*);

PullFn ChosenKernel() {
    HWY_DYNAMIC_DISPATCH(KernelTarget)(); // settles the dispatch choice on this thread
    return &HWY_DYNAMIC_DISPATCH(PullRows);
}

TileFn ChosenTileKernel() {
    HWY_DYNAMIC_DISPATCH(KernelTarget)();
    return &HWY_DYNAMIC_DISPATCH(PullTile);
}

int RoundUp(int n, int k) {
    return (n + k - 1) / k * k;
}

// Waking the other threads and waiting for the last one costs about 60 us per pass here;
// below about 200 objects a whole pass on one thread is cheaper (measured with
// BM_FrameStep: 192 objects break even, 256 run 1.7 times faster on 15 threads).
constexpr int kParallelFrom = 256;

// Below this many objects the symmetric pass gains less than its tiles cost.
constexpr int kSymmetricFrom = 256;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace fast

struct FastPhysics::Buffers {
    int capacity = 0; // objects, a multiple of kRowAlignment
    hwy::AlignedFreeUniquePtr<double[]> data{nullptr, hwy::AlignedFreer()};
    double* x = nullptr;
    double* y = nullptr;
    double* z = nullptr;
    double* ax = nullptr;
    double* ay = nullptr;
    double* az = nullptr;
    // The symmetric pass: one strip of terms per thread, the tiles in the order they are
    // handed out, and per block the number of its tiles done.
    hwy::AlignedFreeUniquePtr<double[]> strips{nullptr, hwy::AlignedFreer()};
    std::vector<std::uint32_t> tiles; // (I << 16) | J
    int tileBlocks = -1;              // the block count tiles was laid out for
    std::unique_ptr<std::atomic<int>[]> done;
};

FastPhysics::FastPhysics(int threads, PullPath path)
    : path_(path), pool_(threads), buf_(std::make_unique<Buffers>()) {}
FastPhysics::~FastPhysics() = default;

void FastPhysics::Reserve(int count) {
    Buffers& b = *buf_;
    const int cap = fast::RoundUp(std::max(count, 1), fast::kBlock);
    if (cap > b.capacity) {
        const auto n = static_cast<std::size_t>(cap);
        b.data = hwy::AllocateAligned<double>(6 * n);
        // Padding objects sit at NaN, so that every pair with one of them adds +0 (their own
        // sums are computed and never read).
        std::fill_n(b.data.get(), 3 * n, std::numeric_limits<double>::quiet_NaN());
        std::fill_n(b.data.get() + 3 * n, 3 * n, 0.0);
        double* p = b.data.get();
        b.x = p;
        b.y = p + n;
        b.z = p + 2 * n;
        b.ax = p + 3 * n;
        b.ay = p + 4 * n;
        b.az = p + 5 * n;
        const int blocks = cap / fast::kBlock;
        b.done = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(blocks));
        b.tiles.reserve(static_cast<std::size_t>(blocks) * (blocks + 1) / 2);
        if (!b.strips) {
            b.strips = hwy::AllocateAligned<double>(static_cast<std::size_t>(fast::kStripDoubles) *
                                                    static_cast<std::size_t>(Threads()));
        }
        b.capacity = cap;
    }
    // Tile (I, J), I <= J, is the J-th tile of block I and the I-th of block J. Handed out
    // by anti-diagonals d = I + J: the two tiles a tile waits for lie on d - 1, and the tiles
    // of one anti-diagonal touch distinct blocks, so they run side by side.
    const int blocks = (std::max(count, 1) + fast::kBlock - 1) / fast::kBlock;
    if (blocks != b.tileBlocks) {
        b.tiles.clear(); // keeps the capacity reserved above
        for (int d = 0; d <= 2 * (blocks - 1); ++d)
            for (int i = std::max(0, d - (blocks - 1)); 2 * i <= d; ++i)
                b.tiles.push_back(static_cast<std::uint32_t>(i) << 16 |
                                  static_cast<std::uint32_t>(d - i));
        b.tileBlocks = blocks;
    }
}

void FastPhysics::Prepare(const ModSCR& m) {
    Reserve(m.ObjectCount);
}

int FastPhysics::WorkersFor(int count) const {
    if (count < fast::kParallelFrom) return 1;
    if (PathFor(count) == PullPath::Symmetric) {
        const int blocks = (count + fast::kBlock - 1) / fast::kBlock;
        return std::min(Threads(), std::max(1, blocks / 2));
    }
    return std::min(Threads(), count / kRowAlignment);
}

PullPath FastPhysics::PathFor(int count) const {
    if (path_ != PullPath::Best) return path_;
    return count >= fast::kSymmetricFrom ? PullPath::Symmetric : PullPath::Ordered;
}

std::string FastPhysics::Name() const {
    return "fast " + FastKernelTargetName() + " x" + std::to_string(Threads());
}

void FastPhysics::VelocityPass(ModSCR& m) {
    Pass(m, &m);
}

void FastPhysics::SumPulls(const ModSCR& m) {
    Pass(m, nullptr);
}

void FastPhysics::PullOf(int i, double a[3]) const {
    a[0] = buf_->ax[i];
    a[1] = buf_->ay[i];
    a[2] = buf_->az[i];
}

void FastPhysics::Pass(const ModSCR& m, ModSCR* update) {
    const int n = m.ObjectCount;
    if (n <= 0) return;
    Reserve(n); // no-op once Prepare has sized the buffers
    Buffers& b = *buf_;
    for (int i = 0; i < n; ++i) {
        const ObjectRecord& o = m.Objects[i];
        b.x[i] = o.X;
        b.y[i] = o.Y;
        b.z[i] = o.Z;
    }
    if (PathFor(n) == PullPath::Symmetric)
        SymmetricPass(m, update, WorkersFor(n));
    else
        OrderedPass(m, update, WorkersFor(n));
}

void FastPhysics::OrderedPass(const ModSCR& m, ModSCR* update, int workers) {
    const int n = m.ObjectCount;
    Buffers& b = *buf_;
    const fast::PullJob job{b.x, b.y, b.z, b.ax, b.ay, b.az, n, m.Mass * GravConst};
    const fast::PullFn pull = fast::ChosenKernel();
    std::atomic<int> cursor{0};
    // Guided hand-out: big chunks first, smaller ones towards the end, so that a thread
    // held up by other processes on a shared machine delays the pass as little as possible.
    auto grab = [&](int& begin, int& end) {
        int start = cursor.load(std::memory_order_relaxed);
        int size = 0;
        do {
            if (start >= n) return false;
            size = fast::RoundUp((n - start) / (2 * workers) + 1, kRowAlignment);
        } while (!cursor.compare_exchange_weak(start, start + size, std::memory_order_relaxed));
        begin = start;
        end = std::min(start + size, n);
        return true;
    };
    // Each object's pull is summed and its velocity updated by exactly one thread; the
    // update reads only that object's pull and writes only its velocity.
    auto work = [&](int) {
        int begin = 0, end = 0;
        while (grab(begin, end)) {
            pull(job, begin, end);
            if (!update) continue;
            for (int i = begin; i < end; ++i) {
                const double a[3] = {b.ax[i], b.ay[i], b.az[i]};
                UpdateVelocity(update->Objects[i], a, m.TimeStep);
            }
        }
    };
    pool_.Run(workers, work);
}

void FastPhysics::SymmetricPass(const ModSCR& m, ModSCR* update, int workers) {
    const int n = m.ObjectCount;
    Buffers& b = *buf_;
    std::fill_n(b.ax, n, 0.0);
    std::fill_n(b.ay, n, 0.0);
    std::fill_n(b.az, n, 0.0);
    const int blocks = b.tileBlocks;
    for (int k = 0; k < blocks; ++k) b.done[k].store(0, std::memory_order_relaxed);
    const fast::PullJob job{b.x, b.y, b.z, b.ax, b.ay, b.az, n, m.Mass * GravConst};
    const fast::TileFn tile = fast::ChosenTileKernel();
    const int tiles = static_cast<int>(b.tiles.size());
    std::atomic<int> ticket{0};
    // A block's sums take its tiles in the order (0, K) .. (K-1, K), (K, K), (K, K+1) ..,
    // which is increasing partner order: a tile waits until it is the next one of both its
    // blocks. Tickets go out in an order where everything a tile waits for has an earlier
    // ticket, held by a thread that is working on it, so the waits always end.
    auto work = [&](int w) {
        double* const strip = b.strips.get() + static_cast<std::size_t>(w) * fast::kStripDoubles;
        for (;;) {
            const int t = ticket.fetch_add(1, std::memory_order_relaxed);
            if (t >= tiles) return;
            const int I = static_cast<int>(b.tiles[static_cast<std::size_t>(t)] >> 16);
            const int J = static_cast<int>(b.tiles[static_cast<std::size_t>(t)] & 0xffff);
            for (int spins = 0; b.done[I].load(std::memory_order_acquire) != J ||
                                b.done[J].load(std::memory_order_acquire) != I;
                 ++spins) {
                if (spins < 4096)
                    fast::Pause();
                else
                    std::this_thread::yield(); // the thread we wait for may have lost its core
            }
            const int i0 = I * fast::kBlock, j0 = J * fast::kBlock;
            tile(job, i0, fast::RoundUp(std::min(i0 + fast::kBlock, n), kRowAlignment), j0,
                 std::min(j0 + fast::kBlock, n), strip);
            if (J == blocks - 1 && update) {
                // Block I has all its terms; no other tile touches it any more.
                for (int i = i0; i < std::min(i0 + fast::kBlock, n); ++i) {
                    const double a[3] = {b.ax[i], b.ay[i], b.az[i]};
                    UpdateVelocity(update->Objects[i], a, m.TimeStep);
                }
            }
            if (I != J) b.done[J].store(I + 1, std::memory_order_release);
            b.done[I].store(J + 1, std::memory_order_release);
        }
    };
    pool_.Run(workers, work);
}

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
