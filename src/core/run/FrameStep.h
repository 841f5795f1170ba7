#pragma once
#include "rendering/DrawSurface.h"
#include "simulation/Physics.h"
#include "state/Conversions.h"
#include "state/ModSCR.h"

namespace orvel {

// One frame of the saver: Extent := 0, velocity pass, clear, position pass, draw pass and
// the two status labels, then the surface is told that the frame is complete.
void StepFrame(ModSCR& m, PhysicsEngine& engine, DrawSurface& surface, const NumberLocale& loc);

// The label update after the draw pass: the frame counter grows by one, lblRadius shows
// Extent as "0.000E+00".
void UpdateLabels(ModSCR& m, DrawSurface& surface, const NumberLocale& loc);

} // namespace orvel
