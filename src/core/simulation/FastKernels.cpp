// The pull kernels' dispatch table: Highway's foreach_target re-includes this file, and with
// it the per-target files of the four kernel families (Kernel*-inl.h), once per SIMD target;
// the kernels of the target that suits the CPU at hand are picked at run time.
#include "simulation/FastKernels.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "simulation/FastKernels.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

#include "simulation/KernelRows-inl.h"
#include "simulation/KernelSkewedTiles-inl.h"
#include "simulation/KernelStrips-inl.h"
#include "simulation/KernelTiles-inl.h"
#include "simulation/KernelVectors-inl.h"

HWY_BEFORE_NAMESPACE();
namespace orvel::fast {
namespace HWY_NAMESPACE {

std::int64_t KernelTarget() {
    return HWY_TARGET;
}

// The tile kernel for a tile: the diagonal's, the skewed one where the target has it and
// the tile is wide enough, or the general one.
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
