#pragma once
// What the pull kernels (Kernel*-inl.h, compiled once per SIMD target through FastKernels.cpp)
// and the engine that schedules them (FastPhysics.cpp) share: the job a kernel works on and
// the layout of the symmetric pass's sums.
#include <algorithm>
#include <cstddef>

namespace orvel {
// Objects processed per chunk are a multiple of this, so that no SIMD group of any target
// straddles two chunks.
inline constexpr int kRowAlignment = 16;
} // namespace orvel

namespace orvel::fast {

// Positions in structure-of-arrays form and the summed pulls, one lane per object; padded
// to a multiple of kRowAlignment so that the last SIMD group reads and writes in bounds.
struct PullJob {
    const double* x;
    const double* y;
    const double* z;
    double* ax; // the ordered pass
    double* ay;
    double* az;
    int count; // partners j = 0 .. count-1
    double mg; // Mass * GravConst
    // The symmetric pass keeps its sums by block (see BlockSums), or on one thread by
    // component (see SumsOf).
    int block; // objects per block
    double* sums;
    std::size_t blockStride = 0;     // from one block's sums to the next's
    std::size_t componentStride = 0; // from a block's x sums to its y sums and z sums
};

// One block's summed pulls: object k of the block at x[k], y[k], z[k].
struct Sums {
    double* x;
    double* y;
    double* z;
};

// The symmetric pass hands a block's sums from core to core, one tile after the other.
// Each block keeps its three components together at the start of a 4 KiB page of its own:
// a core that streams through one block's sums prefetches at most to the end of that page
// (prefetchers stop at page boundaries), never into the next block's, which the core of the
// row before is likely writing just then (and would lose and fetch back again). With a gap
// of 64 doubles instead, passes alternating in one process on 15 threads ran 2.6 % slower
// on average at 32767 objects (0.1-4.1 % in eight sets), 5-6 % at 16383 and at 4096; one
// thread ran as fast.
inline constexpr std::size_t kPageDoubles = 4096 / sizeof(double);
inline std::size_t BlockStride(int block) {
    return (3 * static_cast<std::size_t>(block) + kPageDoubles - 1) / kPageDoubles * kPageDoubles;
}
// Block k's sums in sums laid out in blocks of block objects.
inline Sums BlockSums(double* sums, int block, int k) {
    double* const p = sums + static_cast<std::size_t>(k) * BlockStride(block);
    return {p, p + block, p + 2 * block};
}
// Block k's sums in the job's layout.
inline Sums SumsOf(const PullJob& job, int k) {
    double* const p = job.sums + static_cast<std::size_t>(k) * job.blockStride;
    return {p, p + job.componentStride, p + 2 * job.componentStride};
}

// Objects per block of the symmetric pass: its tiles pair one block of rows with one block
// of columns. Each a multiple of kRowAlignment, so that row groups never straddle two
// blocks.
inline constexpr int kMinBlock = 32;
inline constexpr int kMaxBlock = 128;
// On several threads, larger blocks mean fewer, longer tiles and fewer column sums handed
// from core to core, but fewer rows to share out. Measured with BM_FrameStepSymmetric on 15
// threads (blocks of 32, 64, 128): 4096 objects 2.14, 2.14, 3.43 ms; 16383: 24.9, 23.6,
// 24.9 ms; 32767: 90.3, 90.6, 89.9 ms. With two row vectors per group, passes of the
// three alternating on a busy host: 2.58, 2.78, 4.67 ms; 31.1, 30.5, 32.1 ms; 120.5, 117.2,
// 118.0 ms. With the r³ computed ahead and one row vector, alternating: 16383: 22.2, 19.2,
// 20.2 ms; 32767: 80.6, 73.5, 72.8 ms. On one thread 64 ran as fast as any from 100 to 16383
// objects (at 4096, 128 ran 16.0 ms against 16.1).
// What decides is the objects per worker: a tile's column sums come from the core that ran
// the row before, so on several threads a tile costs more than on one, and the more so the
// smaller it is; but each column block takes its rows one after the other, so larger blocks
// lengthen that chain against the work each thread has. At 4096 objects on 4 threads
// (pinned, a host at load 30-50, five alternating rounds) the tiles took 1.3-1.5 times
// their one-thread time in blocks of 32 and 1.1-1.2 times in blocks of 64, and the pass ran
// 4.5-7.9 ms (median 5.8) against 7.4-8.5 ms (8.2); on 15 threads 32 and 64 ran as fast at
// 4096 objects and 64 faster from 16383 on. Blocks of 128 against 64, three alternating
// rounds (load 18-22): 4096 objects on 2 threads 2.94-3.03 ms against 3.04-3.15; 16383 on
// 4 threads 24.1-30.3 against 25.7-33.0, on 8 threads 14.7-15.7 against 15.5-21.5; 4096 on
// 4 threads as fast (1.79-1.98 against 1.72-1.93), and on 15 threads at 16383 they ran
// 5 % slower (above).
inline int BlockFor(int count, int workers) {
    if (workers <= 1) return 64;
    if (count >= 1536 * workers) return 128;
    return count < 512 * workers ? 32 : 64;
}
// Rows of a tile's group at most, on any target.
inline constexpr int kMaxGroupRows = 16;
// The terms of two groups of rows of a tile (one being taken by the columns while the next
// is computed): per component a column block's worth of them, the components kPad apart
// from a multiple of 4 KiB so that they do not alias in the core's store buffer.
inline constexpr int kPad = 8;
// The skewed tiles (eight lanes) keep copies of the positions they load at this offset in
// two pages of their own (the columns' in the first, the rows' in the third), beyond the
// part of a page that any block's sums take, so that no load of a position shares its
// address bits below 4 KiB with the store of a sum. The core may take such a load for one
// that depends on the store and hold it back until the division that the stored sum waits
// for is done; the square roots of the next steps then wait for the divisions of this one.
// With the copies wherever the scratch space happened to be, one thread at 4096 objects ran
// at 0.67-0.88 of the divide unit's limit depending on that address (the same process with
// address randomisation off, the scratch space moved by 64 bytes at a time).
inline constexpr std::size_t kCopyOffset = 3 * 64; // past the sums of a block of 64
inline std::size_t TileDoubles(int block) {
    const std::size_t terms = 2 * 3 * (static_cast<std::size_t>(block) * kMaxGroupRows + kPad);
    const std::size_t copies = 4 * kPageDoubles; // a block of 128 spills into a second page
    return (std::max(terms, copies) + kPageDoubles - 1) / kPageDoubles * kPageDoubles;
}

} // namespace orvel::fast
