#include "run/FrameStep.h"

#include "rendering/DrawPass.h"

#include <limits>

namespace orvel {

void UpdateLabels(ModSCR& m, DrawSurface& surface, const NumberLocale& loc) {
    // The counter stops at the largest 32-bit value instead of wrapping to a negative one.
    if (m.FrameCounter < std::numeric_limits<std::int32_t>::max()) ++m.FrameCounter;
    surface.SetLabels(std::to_string(m.FrameCounter), FormatScientific(m.Extent, loc));
}

void StepFrame(ModSCR& m, PhysicsEngine& engine, DrawSurface& surface, const NumberLocale& loc) {
    StepPhysics(m, engine);
    if (m.RotateView) {
        m.Theta = m.FrameCounter / 5.0;
        m.Phi = 0;
    }
    surface.Clear();
    DrawPass(m, surface);
    UpdateLabels(m, surface, loc);
    surface.Present();
}

} // namespace orvel
