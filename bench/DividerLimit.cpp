// Compiled once per SIMD target (Highway's foreach_target re-includes this file), like the
// pull kernel, and dispatched the same way.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "DividerLimit.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include <cstddef>

HWY_BEFORE_NAMESPACE();
namespace orvel::bench {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// Per vector of pairs what the kernels spend on the divide unit: r = √r², r³ = r·r·r and
// three quotients by r³, from squared distances and numerators of a cloud's pairs, each
// pair's own (so nothing can be computed once for several). The vectors are independent
// apart from the sums, as the partners of a row are, so the unit is the only limit.
// Returns the sum of all quotients, so that none of them can be left out.
double DividerWork(const double* r2, const double* nx, const double* ny, const double* nz,
                   std::size_t count, long rounds) {
    using D = hn::ScalableTag<double>;
    const D d;
    const std::size_t L = hn::Lanes(d);
    auto ax = hn::Zero(d), ay = hn::Zero(d), az = hn::Zero(d);
    for (long k = 0; k < rounds; ++k) {
        for (std::size_t i = 0; i + L <= count; i += L) {
            const auto r = hn::Sqrt(hn::Load(d, r2 + i));
            const auto r3 = hn::Mul(hn::Mul(r, r), r);
            ax = hn::Add(ax, hn::Div(hn::Load(d, nx + i), r3));
            ay = hn::Add(ay, hn::Div(hn::Load(d, ny + i), r3));
            az = hn::Add(az, hn::Div(hn::Load(d, nz + i), r3));
        }
    }
    return hn::GetLane(hn::SumOfLanes(d, hn::Add(hn::Add(ax, ay), az)));
}

} // namespace HWY_NAMESPACE
} // namespace orvel::bench
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
#include "DividerLimit.h"
#include "simulation/FastPhysics.h"

#include <hwy/aligned_allocator.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace orvel::bench {
HWY_EXPORT(DividerWork);

namespace {
// Pairs of a cloud like the benchmarks' (radius 1e11 m, mass 5e25 kg): 2048 of them, 64 KiB
// in all, stay in the first-level cache. Their squared distances, then the numerators x, y
// and z, kPairs each.
constexpr std::size_t kPairs = 2048;
const double* Operands() {
    static const auto data = [] {
        auto d = hwy::AllocateAligned<double>(4 * kPairs);
        std::mt19937_64 rng(4711);
        std::uniform_real_distribution<double> u(-1e11, 1e11);
        const double mg = 5e25 * 6.67e-11;
        for (std::size_t i = 0; i < kPairs; ++i) {
            const double dx = u(rng), dy = u(rng), dz = u(rng);
            d[i] = dx * dx + dy * dy + dz * dz;
            d[kPairs + i] = dx * mg, d[2 * kPairs + i] = dy * mg, d[3 * kPairs + i] = dz * mg;
        }
        return d;
    }();
    return data.get();
}
} // namespace

double DividerLimitPairsPerSecond(double seconds) {
    const double* const r2 = Operands();
    const double *const nx = r2 + kPairs, *const ny = nx + kPairs, *const nz = ny + kPairs;
    const auto work = HWY_DYNAMIC_DISPATCH(DividerWork);
    volatile double sink = 0;
    // Rounds long enough (about a millisecond) that the clock costs nothing; the best of
    // them is the unit's rate, the others were held up by something else.
    constexpr long kRounds = 64;
    double best = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
        const auto start = std::chrono::steady_clock::now();
        sink = sink + work(r2, nx, ny, nz, kPairs, kRounds);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, static_cast<double>(kPairs) * kRounds / took);
    } while (std::chrono::steady_clock::now() < end);
    return best;
}

double DividerRateNow(double seconds) {
    const double* const r2 = Operands();
    const auto work = HWY_DYNAMIC_DISPATCH(DividerWork);
    volatile double sink = 0;
    constexpr long kRounds = 4; // about 6 microseconds a call
    long rounds = 0;
    const auto start = std::chrono::steady_clock::now();
    double took = 0;
    do {
        sink = sink + work(r2, r2 + kPairs, r2 + 2 * kPairs, r2 + 3 * kPairs, kPairs, kRounds);
        rounds += kRounds;
        took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (took < seconds);
    return static_cast<double>(kPairs) * static_cast<double>(rounds) / took;
}

void UseTargetFromEnvironment() {
    static const bool done = [] {
        const char* wanted = std::getenv("ORVEL_SIMD_TARGET");
        if (wanted == nullptr || *wanted == 0) return true;
        auto lower = [](std::string s) {
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        std::string offered;
        for (std::int64_t target : FastKernelTargets()) {
            if (lower(KernelTargetName(target)) == lower(wanted)) {
                ForceFastKernelTarget(target);
                return true;
            }
            offered += ' ';
            offered += KernelTargetName(target);
        }
        std::fprintf(stderr, "ORVEL_SIMD_TARGET=%s: this CPU offers%s\n", wanted, offered.c_str());
        std::exit(2);
    }();
    (void)done;
}

} // namespace orvel::bench
#endif // HWY_ONCE
