#include "rendering/DrawPass.h"

#include "rendering/EachObject.h"
#include "simulation/Physics.h"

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
    DrawEachObject(
        m, ViewFrame::FromAngles(m.Theta, m.Phi), surface,
        [](const ViewPoint& p, std::uint32_t c) {
            return PointItem{NarrowToFloat(p.x), NarrowToFloat(p.y), c};
        },
        [](const ViewPoint& p, const ViewPoint& v, std::uint32_t c) {
            const double du = (v.x / LightSpeed) / 5;
            const double dw = (v.y / LightSpeed) / 5;
            // The surface gets the start and the step as floats; the end is start + step.
            const float x1 = NarrowToFloat(p.x), y1 = NarrowToFloat(p.y);
            const float x2 = NarrowToFloat(static_cast<double>(x1) + NarrowToFloat(du));
            const float y2 = NarrowToFloat(static_cast<double>(y1) + NarrowToFloat(dw));
            return LineItem{x1, y1, x2, y2, c};
        });
}

} // namespace orvel
