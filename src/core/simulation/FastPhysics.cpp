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

} // namespace HWY_NAMESPACE
} // namespace orvel::fast
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include <hwy/aligned_allocator.h>
#include <hwy/targets.h>

#include <algorithm>
#include <atomic>

namespace orvel {
namespace fast {
HWY_EXPORT(KernelTarget);
HWY_EXPORT(PullRows);

using PullFn = void (*)(const PullJob&, int, int);

PullFn ChosenKernel() {
    HWY_DYNAMIC_DISPATCH(KernelTarget)(); // settles the dispatch choice on this thread
    return &HWY_DYNAMIC_DISPATCH(PullRows);
}

int RoundUp(int n, int k) {
    return (n + k - 1) / k * k;
}

// Waking the other threads and waiting for the last one costs about 60 us per pass here;
// below about 200 objects a whole pass on one thread is cheaper (measured with
// BM_FrameStep: 192 objects break even, 256 run 1.7 times faster on 15 threads).
constexpr int kParallelFrom = 256;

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
};

FastPhysics::FastPhysics(int threads) : pool_(threads), buf_(std::make_unique<Buffers>()) {}
FastPhysics::~FastPhysics() = default;

void FastPhysics::Reserve(int count) {
    const int cap = fast::RoundUp(std::max(count, 1), kRowAlignment);
    if (cap <= buf_->capacity) return;
    const auto n = static_cast<std::size_t>(cap);
    buf_->data = hwy::AllocateAligned<double>(6 * n);
    // Padding lanes stay at the origin; their sums are computed and never read.
    std::fill_n(buf_->data.get(), 6 * n, 0.0);
    double* p = buf_->data.get();
    buf_->x = p;
    buf_->y = p + n;
    buf_->z = p + 2 * n;
    buf_->ax = p + 3 * n;
    buf_->ay = p + 4 * n;
    buf_->az = p + 5 * n;
    buf_->capacity = cap;
}

void FastPhysics::Prepare(const ModSCR& m) {
    Reserve(m.ObjectCount);
}

int FastPhysics::WorkersFor(int count) const {
    if (count < fast::kParallelFrom) return 1;
    return std::min(Threads(), count / kRowAlignment);
}

std::string FastPhysics::Name() const {
    return "fast " + FastKernelTargetName() + " x" + std::to_string(Threads());
}

void FastPhysics::VelocityPass(ModSCR& m) {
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
    const fast::PullJob job{b.x, b.y, b.z, b.ax, b.ay, b.az, n, m.Mass * GravConst};
    const fast::PullFn pull = fast::ChosenKernel();

    const int workers = WorkersFor(n);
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
            for (int i = begin; i < end; ++i) {
                const double a[3] = {b.ax[i], b.ay[i], b.az[i]};
                UpdateVelocity(m.Objects[i], a, m.TimeStep);
            }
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
