#pragma once
// The pull kernels chosen for the CPU at hand (FastKernels.cpp holds the dispatch table), for
// the engine that schedules them (FastPhysics.cpp); the job they work on is KernelJob.h's.
#include "simulation/FastPhysics.h"
#include "simulation/KernelJob.h"

namespace orvel::fast {

using PullFn = void (*)(const PullJob&, int, int);
using TileFn = void (*)(const PullJob&, int, int, int, int, double*);
using StripFn = int (*)(const PullJob&, int);

// The kernels of the target that the CPU, or ForceFastKernelTarget, chose: the ordered
// pass's rows begin .. end-1; a tile of the symmetric pass (rows i0 .. i1-1 against columns
// j0 .. j1-1, with two groups' worth of terms as scratch); a group of rows of the one-thread
// symmetric pass and all its pairs after it, with sums by component (returns the end of the
// rows whose sums are complete), or null where the target has no strips.
PullFn ChosenKernel();
TileFn ChosenTileKernel();
StripFn ChosenStripKernel();

} // namespace orvel::fast
