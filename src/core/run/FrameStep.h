#pragma once
#include "rendering/DrawSurface.h"
#include "simulation/Physics.h"
#include "state/Conversions.h"
#include "state/ModSCR.h"

namespace orvel {

// One frame of the saver: the physics (Extent := 0, velocity pass, position pass), then with
// RotateView the view turns by 0.2 rad per completed frame about Z (Theta := FrameCounter / 5,
// Phi := 0), then clear, draw pass and the two status labels, and the surface is told that
// the frame is complete.
void StepFrame(ModSCR& m, PhysicsEngine& engine, DrawSurface& surface, const NumberLocale& loc);

// The label update after the draw pass: the frame counter grows by one, lblRadius shows
// Extent as "0.000E+00".
void UpdateLabels(ModSCR& m, DrawSurface& surface, const NumberLocale& loc);

} // namespace orvel
