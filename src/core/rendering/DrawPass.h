#pragma once
#include "rendering/DrawSurface.h"
#include "state/ModSCR.h"

namespace orvel {

// Draws every object in index order in its Doppler colour: a point at its projected
// position, or with VelocityLines a line from there along its projected velocity, 0.2 units
// for light speed across the line of sight, seen from the direction Theta, Phi. The model is
// not changed: a turning view is the frame's business (see StepFrame).
void DrawPass(const ModSCR& m, DrawSurface& surface);

// Double to float for the surface: beyond the float range saturates to the largest float, so
// the conversion stays defined; NaN stays NaN and infinities stay infinite.
float NarrowToFloat(double v);

} // namespace orvel
