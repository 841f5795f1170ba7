// The engine: buffers, the choice of path and the schedules that share the passes out over
// the threads; the kernels they run are in FastKernels.cpp.
#include "simulation/FastKernels.h"

#include "numerics/ExpLog.h"

#include <hwy/aligned_allocator.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace orvel {
namespace fast {

// On one thread the strips keep their sums by component, each array this many bytes
// (modulo 4 KiB) after the positions of the same objects: a strip's loads of positions
// and its stores of sums then never share their address bits below 4 KiB, whatever the
// distance between the components (see FastPhysics::Reserve).
constexpr std::size_t kStripSumsBehind = 4096 - 2112;

int RoundUp(int n, int k) {
    return (n + k - 1) / k * k;
}

// Waking the other threads and waiting for the last one costs about 60 us per pass here;
// below about 200 objects a whole pass on one thread is cheaper (measured with
// BM_FrameStep: 192 objects break even, 256 run 1.7 times faster on 15 threads).
constexpr int kParallelFrom = 256;

// Below this many objects the symmetric pass gains less than its tiles cost (one thread:
// even at 64, 1.2 times faster at 100, 1.7 at 1024).
constexpr int kSymmetricFrom = 96;

// Rows of blocks per thread at least: beyond that, more threads gain nothing (1024 objects
// in blocks of 32 ran as fast on 8 threads as on 15, 0.36-0.40 ms).
constexpr int kRowsPerWorker = 4;
// Rows a thread looks at, from the first one not done, for one whose next tile can run.
constexpr int kRowWindow = 64;

// Passes of PullPath::Best on several threads between two tries of the slower path: from
// kRetryFirst, doubled up to kRetryMost each time the try confirms the choice (RetryWait).
constexpr long kRetryFirst = 16;
constexpr long kRetryMost = 1024;
// The share of the time that the tries may cost at most, as far as the waits allow.
constexpr double kRetryShare = 0.01;
// How much faster than the chosen path a try must be for the choice to change.
constexpr double kSwitchMargin = 0.03;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

} // namespace fast

// Doubles between the end of one position or sum array and the start of the next (a
// multiple of 8, so that every array stays aligned for the widest vectors).
constexpr std::size_t kArrayGap = 24;

struct FastPhysics::Buffers {
    int capacity = 0; // objects, a multiple of kMaxBlock
    hwy::AlignedFreeUniquePtr<double[]> data{nullptr, hwy::AlignedFreer()};
    double* x = nullptr;
    double* y = nullptr;
    double* z = nullptr;
    double* ax = nullptr;
    double* ay = nullptr;
    double* az = nullptr;
    // The symmetric pass: per thread two groups' worth of a tile's terms; per block the
    // number of row blocks whose tiles with it are done, and the row's own progress, each
    // on its own cache line.
    hwy::AlignedFreeUniquePtr<double[]> terms{nullptr, hwy::AlignedFreer()};
    double* termBase = nullptr;  // the first page boundary in terms
    std::size_t slotDoubles = 0; // per thread, whole pages
    // The symmetric pass's sums, by block (fast::BlockSums) from sumBase, the first page
    // boundary in sums; sumBlock: the block of the last pass, 0 if it was the ordered pass,
    // whose sums are in ax, ay, az.
    hwy::AlignedFreeUniquePtr<double[]> sums{nullptr, hwy::AlignedFreer()};
    double* sumBase = nullptr;
    // The same space by component for one thread's strips: x, y and z sums each one
    // position array's stride apart (see fast::kStripSumsBehind).
    double* stripBase = nullptr;
    int sumBlock = 0;
    double* sumData = nullptr; // the layout of the last symmetric pass (fast::SumsOf)
    std::size_t sumBlockStride = 0;
    std::size_t sumComponentStride = 0;
    struct alignas(64) Count {
        std::atomic<int> value{0};
    };
    std::unique_ptr<Count[]> done;
    std::unique_ptr<Count[]> row;
};

FastPhysics::FastPhysics(int threads, PullPath path)
    : path_(path), pool_(threads), buf_(std::make_unique<Buffers>()) {}
FastPhysics::~FastPhysics() = default;

void FastPhysics::Reserve(int count) {
    Buffers& b = *buf_;
    const int cap = fast::RoundUp(std::max(count, 1), fast::kMaxBlock);
    if (cap > b.capacity) {
        const auto n = static_cast<std::size_t>(cap);
        // The six arrays a little more than a whole number of pages apart: a load from one
        // and a store to another at the same index would otherwise share their address bits
        // below 4 KiB, and the core would hold the load back until the store is done.
        const std::size_t stride = n + kArrayGap;
        b.data = hwy::AllocateAligned<double>(6 * stride);
        double* p = b.data.get();
        // Padding objects sit at NaN, so that every pair with one of them adds +0 (their own
        // sums are computed and never read).
        std::fill_n(p, 3 * stride, std::numeric_limits<double>::quiet_NaN());
        std::fill_n(p + 3 * stride, 3 * stride, 0.0);
        b.x = p;
        b.y = p + stride;
        b.z = p + 2 * stride;
        b.ax = p + 3 * stride;
        b.ay = p + 4 * stride;
        b.az = p + 5 * stride;
        std::size_t sums = 0;
        for (int block = fast::kMinBlock; block <= fast::kMaxBlock; block *= 2)
            sums = std::max(sums, static_cast<std::size_t>(cap / block) * fast::BlockStride(block));
        sums = std::max(sums, 3 * stride);
        // A page before the first block, too: the skewed tiles store single lanes of vectors
        // that begin before a block's sums; and one for the strips' offset.
        b.sums = hwy::AllocateAligned<double>(sums + 4 * fast::kPageDoubles);
        void* base = b.sums.get() + fast::kPageDoubles;
        std::size_t space = (sums + 3 * fast::kPageDoubles) * sizeof(double);
        b.sumBase = static_cast<double*>(
            std::align(fast::kPageDoubles * sizeof(double), sums * sizeof(double), base, space));
        const auto page = reinterpret_cast<std::uintptr_t>(b.x) % 4096;
        b.stripBase = b.sumBase + (page + fast::kStripSumsBehind) % 4096 / sizeof(double);
        b.sumBlock = 0;
        b.done =
            std::make_unique<Buffers::Count[]>(static_cast<std::size_t>(cap / fast::kMinBlock));
        b.row = std::make_unique<Buffers::Count[]>(static_cast<std::size_t>(cap / fast::kMinBlock));
        b.capacity = cap;
    }
    const std::size_t slot = fast::TileDoubles(
        std::max(BlockFor(count, 1), BlockFor(count, WorkersFor(count, PullPath::Symmetric))));
    if (slot > b.slotDoubles) {
        const std::size_t all = slot * static_cast<std::size_t>(Threads());
        b.terms = hwy::AllocateAligned<double>(all + fast::kPageDoubles);
        void* base = b.terms.get();
        std::size_t space = (all + fast::kPageDoubles) * sizeof(double);
        b.termBase = static_cast<double*>(
            std::align(fast::kPageDoubles * sizeof(double), all * sizeof(double), base, space));
        b.slotDoubles = slot;
    }
}

void FastPhysics::Prepare(const ModSCR& m) {
    Reserve(m.ObjectCount);
}

int FastPhysics::BlockFor(int count, int workers) const {
    return blockObjects_ > 0 ? blockObjects_ : fast::BlockFor(count, workers);
}

int FastPhysics::WorkersFor(int count, PullPath path) const {
    if (count < fast::kParallelFrom) return 1;
    if (path == PullPath::Symmetric) {
        // Counted in the smallest blocks: the block size follows from the workers.
        const int block = blockObjects_ > 0 ? blockObjects_ : fast::kMinBlock;
        const int blocks = (count + block - 1) / block;
        return std::min(Threads(), std::max(1, blocks / fast::kRowsPerWorker));
    }
    return std::min(Threads(), count / kRowAlignment);
}

PullPath FastPhysics::PathFor(int count) const {
    if (path_ != PullPath::Best) return path_;
    if (count < fast::kSymmetricFrom) return PullPath::Ordered;
    // On one thread the symmetric pass does half the divisions for a few more additions,
    // and wins from kSymmetricFrom objects on.
    if (WorkersFor(count, PullPath::Ordered) == 1) return PullPath::Symmetric;
    // On several threads it depends on the machine: the rows of the symmetric pass wait for
    // each other and hand their column sums from core to core, while the ordered pass
    // shares nothing. Both give the same bits, so the engine times both and takes the
    // faster, trying the other again now and then.
    const Timing& t = timing_;
    if (t.count != count || t.seconds[0] == 0) return PullPath::Ordered;
    // The first try waits, too: a short run (stopped soon after it starts) is not held up
    // by a slow path.
    return (t.chosen == 1) != (t.untilRetry == 0) ? PullPath::Symmetric : PullPath::Ordered;
}

namespace {
double Median(double* v, int count) {
    for (int i = 1; i < count; ++i) // a handful of values
        for (int k = i; k > 0 && v[k] < v[k - 1]; --k) std::swap(v[k], v[k - 1]);
    return count % 2 ? v[count / 2] : (v[count / 2 - 1] + v[count / 2]) / 2;
}
} // namespace

void FastPhysics::Timed(int count, PullPath path, double seconds) {
    if (path_ != PullPath::Best) return;
    Timing& t = timing_;
    if (t.count != count) {
        t = Timing{};
        t.count = count;
        t.untilRetry = t.retryEvery = fast::kRetryFirst;
    }
    const int p = path == PullPath::Symmetric;
    // The first pass after a change of path runs slow (threads that slept longer, cold
    // caches), so apart from the very first pass it is not counted.
    const bool warmUp = t.last != -1 && p != t.last;
    t.last = p;
    auto keep = [&](int q, double s) {
        t.kept[q][t.keptNext[q]] = s;
        t.keptNext[q] = (t.keptNext[q] + 1) % Timing::kKept;
        t.keptCount[q] = std::min(t.keptCount[q] + 1, Timing::kKept);
        double sorted[Timing::kKept];
        std::copy_n(t.kept[q], t.keptCount[q], sorted);
        t.seconds[q] = Median(sorted, t.keptCount[q]);
    };
    // Medians, not means, of passes next to each other in time: on a busy host single
    // passes held up by other processes, and a load that comes and goes between a try and
    // the passes it is compared with, flipped the choice to the path that was 10-30 %
    // slower in most of the passes (a try of one pass against a running mean).
    const bool bothKnown = t.seconds[1] != 0;
    const int before = t.chosen;
    if (p == before) {
        if (!warmUp) keep(p, seconds);
        if (t.untilRetry > 0) --t.untilRetry;
        return;
    }
    // A try of the other path: its warm-up pass, then kTryPasses counted ones, whose
    // median replaces its stale time.
    if (warmUp) return;
    t.kept[p][t.tried++] = seconds;
    if (t.tried < Timing::kTryPasses) return;
    double sorted[Timing::kTryPasses];
    std::copy_n(t.kept[p], Timing::kTryPasses, sorted);
    t.seconds[p] = Median(sorted, Timing::kTryPasses);
    t.keptCount[p] = Timing::kTryPasses;
    t.keptNext[p] = Timing::kTryPasses % Timing::kKept;
    t.tried = 0;
    // The other path is taken only if it is clearly faster: on a close call, switching back
    // and forth costs more in warm-up passes than it gains, and staying on a path slower by
    // less than the margin costs less than the margin.
    const int after = t.seconds[p] < (1 - fast::kSwitchMargin) * t.seconds[before] ? p : before;
    t.chosen = after;
    // The passes on the chosen path before the next try: longer if the choice stands. A
    // try takes 1 + kTryPasses passes on the other path, RetryWait counts two.
    const long atLeast = bothKnown && after == before ? 2 * t.retryEvery : fast::kRetryFirst;
    const double faster = t.seconds[after], slower = std::max(faster, t.seconds[1 - after]);
    t.retryEvery =
        RetryWait(atLeast, faster, faster + (slower - faster) * (1 + Timing::kTryPasses) / 2);
    t.untilRetry = t.retryEvery;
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
    const Buffers& b = *buf_;
    if (b.sumBlock == 0) {
        a[0] = b.ax[i];
        a[1] = b.ay[i];
        a[2] = b.az[i];
        return;
    }
    const fast::PullJob layout{
        nullptr, nullptr, nullptr,    nullptr,   nullptr,          nullptr,
        0,       0,       b.sumBlock, b.sumData, b.sumBlockStride, b.sumComponentStride};
    const fast::Sums sums = fast::SumsOf(layout, i / b.sumBlock);
    const int k = i % b.sumBlock;
    a[0] = sums.x[k];
    a[1] = sums.y[k];
    a[2] = sums.z[k];
}

void FastPhysics::UpdateVelocities(const ModSCR& m, ModSCR& update, int begin, int end,
                                   const double* ax, const double* ay, const double* az) const {
    // UpdateVelocity in its stages, each over a row of objects: the ln and exp of one object
    // then overlap with those of the next instead of waiting on its own chain.
    constexpr int kRow = 16;
    VelocityUpdate row[kRow];
    bool live[kRow];
    for (int first = begin; first < end; first += kRow) {
        const int count = std::min(kRow, end - first);
        for (int k = 0; k < count; ++k) {
            const int i = first + k;
            const double a[3] = {ax[i - begin], ay[i - begin], az[i - begin]};
            live[k] = row[k].Begin(update.Objects[i], a, m.TimeStep);
        }
        for (int k = 0; k < count; ++k)
            if (live[k]) live[k] = row[k].Middle(row[k].needLog ? numerics::Log(row[k].logArg) : 0);
        for (int k = 0; k < count; ++k)
            if (live[k])
                row[k].End(update.Objects[first + k],
                           row[k].needExp ? numerics::Exp(row[k].expArg) : 0);
    }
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
    // The padding up to the next whole block at NaN again, should an earlier pass have
    // taken more objects: the tiles pair padding rows and columns with real ones.
    const int padded = std::min(fast::RoundUp(n, fast::kMaxBlock), b.capacity);
    for (double* p : {b.x, b.y, b.z})
        std::fill(p + n, p + padded, std::numeric_limits<double>::quiet_NaN());
    const PullPath path = PathFor(n);
    const auto start = std::chrono::steady_clock::now();
    if (path == PullPath::Symmetric)
        SymmetricPass(m, update, WorkersFor(n, path));
    else
        OrderedPass(m, update, WorkersFor(n, path));
    Timed(n, path, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void FastPhysics::OrderedPass(const ModSCR& m, ModSCR* update, int workers) {
    const int n = m.ObjectCount;
    Buffers& b = *buf_;
    const fast::PullJob job{b.x, b.y, b.z, b.ax, b.ay, b.az, n, m.Mass * GravConst, 0, nullptr};
    b.sumBlock = 0;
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
            if (update)
                UpdateVelocities(m, *update, begin, end, b.ax + begin, b.ay + begin, b.az + begin);
        }
    };
    pool_.Run(workers, work);
}

void FastPhysics::SymmetricPass(const ModSCR& m, ModSCR* update, int workers) {
    const int n = m.ObjectCount;
    Buffers& b = *buf_;
    const int block = BlockFor(n, workers);
    const int blocks = (n + block - 1) / block;
    const fast::StripFn strips = workers == 1 ? fast::ChosenStripKernel() : nullptr;
    fast::PullJob job{b.x,   b.y,      b.z, nullptr, nullptr, nullptr, n, m.Mass * GravConst,
                      block, b.sumBase};
    if (strips) {
        job.sums = b.stripBase;
        job.blockStride = static_cast<std::size_t>(block);
        job.componentStride = static_cast<std::size_t>(b.y - b.x);
    } else {
        job.blockStride = fast::BlockStride(block);
        job.componentStride = static_cast<std::size_t>(block);
    }
    for (int k = 0; k < blocks; ++k) {
        const fast::Sums sums = fast::SumsOf(job, k);
        for (double* p : {sums.x, sums.y, sums.z}) std::fill_n(p, block, 0.0);
    }
    b.sumBlock = block;
    b.sumData = job.sums;
    b.sumBlockStride = job.blockStride;
    b.sumComponentStride = job.componentStride;
    if (strips) {
        // A group of rows after the other; the groups before have given each its terms.
        for (int begin = 0; begin < n;) {
            const int end = std::min(strips(job, begin), n);
            if (update)
                UpdateVelocities(m, *update, begin, end, job.sums + begin,
                                 job.sums + job.componentStride + begin,
                                 job.sums + 2 * job.componentStride + begin);
            begin = end;
        }
        return;
    }
    const fast::TileFn tile = fast::ChosenTileKernel();
    // done[J]: the rows of blocks whose tiles with column block J are done (0 .. done-1).
    // row[I]: twice the next column block of row I (blocks once the row is done), plus 1
    // while a thread runs it.
    for (int k = 0; k < blocks; ++k) {
        b.done[k].value.store(0, std::memory_order_relaxed);
        b.row[k].value.store(2 * k, std::memory_order_relaxed);
    }
    std::atomic<int> first{0};    // no row before it is left
    std::atomic<int> finished{0}; // rows done
    // Block K's sums must take their tiles in the order (0, K) .. (K-1, K), (K, K),
    // (K, K+1) .., which is increasing partner order. Row I's tiles run left to right from
    // its diagonal tile (I, I); tile (I, J) may run once row I-1 is done with column J
    // (done[J] == I). A thread runs a row while its next tile may, then leaves it for any
    // thread to go on with and takes the first row, from the first one not done, whose
    // next tile may run. So no thread waits while any row can go on, and a thread that
    // loses its core to another process holds up only the rows behind its own, not every
    // thread behind them. The first row not done can always go on, so the pass ends.
    auto work = [&](int w) {
        double* const terms = b.termBase + static_cast<std::size_t>(w) * b.slotDoubles;
        // Takes row k if no thread runs it and its next tile may run.
        auto take = [&](int k, int& J) {
            int state = b.row[k].value.load(std::memory_order_acquire);
            if ((state & 1) != 0 || state / 2 >= blocks) return false;
            if (b.done[state / 2].value.load(std::memory_order_acquire) != k) return false;
            if (!b.row[k].value.compare_exchange_strong(state, state | 1,
                                                        std::memory_order_acq_rel))
                return false;
            J = state / 2;
            return true;
        };
        // Moves first past the rows done.
        auto skipDone = [&] {
            for (int k = first.load(std::memory_order_acquire);
                 k < blocks && b.row[k].value.load(std::memory_order_acquire) / 2 >= blocks;)
                if (first.compare_exchange_weak(k, k + 1, std::memory_order_acq_rel)) ++k;
        };
        auto idleSince = std::chrono::steady_clock::now();
        for (int spins = 0; finished.load(std::memory_order_acquire) < blocks;) {
            const int from = first.load(std::memory_order_acquire);
            int I = -1, J = 0;
            for (int k = from; k < std::min(blocks, from + fast::kRowWindow); ++k)
                if (take(k, J)) {
                    I = k;
                    break;
                }
            if (I < 0) {
                // Nothing can run: another thread is a tile away from letting a row go on,
                // unless it has lost its core, in which case this one gives its own away.
                // (Two rows done at once may each have missed the other's end: first is
                // moved on here, too.)
                skipDone();
                fast::Pause();
                if (++spins % 64 == 0 &&
                    std::chrono::steady_clock::now() - idleSince > std::chrono::microseconds(500))
                    std::this_thread::yield();
                continue;
            }
            const int i0 = I * block;
            const int i1 = std::min(i0 + block, n);
            for (;;) {
                const int j0 = J * block;
                // Whether the next tile may run, read before this one: the row before is
                // mostly far enough ahead, and read after the tile, the counter's line would
                // come from the core that wrote it while this one waits.
                const bool nextReady =
                    J + 1 < blocks && b.done[J + 1].value.load(std::memory_order_acquire) == I;
                // The next tile's column sums, last written by the core of the row before,
                // are fetched during this tile instead of at the start of the next (with the
                // intent to write: each is written back). At 4096 objects on 4 threads the
                // tiles took 2-11 % less time in blocks of 64, alternating with and without.
                if (nextReady) {
                    const fast::Sums next = fast::SumsOf(job, J + 1);
                    for (const double* p : {next.x, next.y, next.z})
                        for (int k = 0; k < block; k += 8) __builtin_prefetch(p + k, 1, 3);
                }
                tile(job, i0, J == I ? fast::RoundUp(i1, kRowAlignment) : i1, j0,
                     std::min(j0 + block, n), terms);
                b.done[J].value.store(I + 1, std::memory_order_release);
                if (++J == blocks) break;
                if (!nextReady && b.done[J].value.load(std::memory_order_acquire) != I) break;
            }
            b.row[I].value.store(2 * J, std::memory_order_release);
            if (J == blocks) {
                // Block I has all its terms; no other tile touches it any more.
                if (update) {
                    const fast::Sums sums = fast::SumsOf(job, I);
                    UpdateVelocities(m, *update, i0, i1, sums.x, sums.y, sums.z);
                }
                skipDone();
                finished.fetch_add(1, std::memory_order_acq_rel);
            }
            spins = 0;
            idleSince = std::chrono::steady_clock::now();
        }
    };
    pool_.Run(workers, work);
}

long RetryWait(long atLeast, double faster, double slower) {
    long wait = std::min(atLeast, fast::kRetryMost);
    // A try costs two passes on the slower path, its warm-up pass included.
    if (faster > 0 && slower > faster) {
        const double byCost = std::ceil(2 * (slower - faster) / faster / fast::kRetryShare);
        wait = std::max(wait, static_cast<long>(std::min(byCost, double(fast::kRetryMost))));
    }
    return wait;
}

} // namespace orvel
