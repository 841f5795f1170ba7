#include "rendering/DrawPass.h"

#include "rendering/DrawBatch.h"
#include "rendering/View.h"
#include "simulation/Physics.h"

#include <array>
#include <cmath>
#include <limits>

namespace orvel {

float NarrowToFloat(double v) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isinf(v)) return static_cast<float>(v);
    if (v > kMax) return static_cast<float>(kMax);
    if (v < -kMax) return static_cast<float>(-kMax);
    return static_cast<float>(v);
}

void DrawPass(const ModSCR& m, DrawSurface& surface) {
    const int count = m.ObjectCount;
    if (count <= 0) return;
    const ViewFrame f = ViewFrame::FromAngles(m.Theta, m.Phi);
    const double extent = m.Extent;

    if (m.VelocityLines) {
        DrawBatch<LineItem> batch(surface);
        for (int i = 0; i < count; ++i) {
            const ObjectRecord& o = m.Objects[i];
            const ViewPoint p = ProjectPosition(o.X, o.Y, o.Z, f, extent);
            const std::uint32_t c = DopplerPacked(LineOfSightFraction(o.VX, o.VY, o.VZ, f));
            const ViewPoint v = ProjectVelocity(o.VX, o.VY, o.VZ, f);
            const double du = (v.x / LightSpeed) / 5;
            const double dw = (v.y / LightSpeed) / 5;
            // The surface gets the start and the step as floats; the end is start + step.
            const float x1 = NarrowToFloat(p.x), y1 = NarrowToFloat(p.y);
            const float x2 = NarrowToFloat(static_cast<double>(x1) + NarrowToFloat(du));
            const float y2 = NarrowToFloat(static_cast<double>(y1) + NarrowToFloat(dw));
            batch.Add({x1, y1, x2, y2, c});
        }
    } else {
        DrawBatch<PointItem> batch(surface);
        for (int i = 0; i < count; ++i) {
            const ObjectRecord& o = m.Objects[i];
            const ViewPoint p = ProjectPosition(o.X, o.Y, o.Z, f, extent);
            const std::uint32_t c = DopplerPacked(LineOfSightFraction(o.VX, o.VY, o.VZ, f));
            batch.Add({NarrowToFloat(p.x), NarrowToFloat(p.y), c});
        }
    }
}

} // namespace orvel
