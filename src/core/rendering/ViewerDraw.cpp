#include "rendering/ViewerDraw.h"

#include "numerics/Trig.h"
#include "rendering/DrawPass.h"
#include "rendering/EachObject.h"
#include "state/Conversions.h"

#include <cmath>
#include <cstdio>

namespace orvel {

double ReduceAngle(double t) {
    if (!std::isfinite(t)) return t; // no number of turns would bring these into range
    const double pi = 4 * numerics::Atan(1.0);
    const double twoPi = 8 * numerics::Atan(1.0);
    // Beyond a few dozen turns the loops below would take as many steps as there are turns
    // (forever once a turn is below the value's rounding step), so cut whole turns at once.
    if (std::fabs(t) > 64 * pi) t = std::fmod(t, twoPi);
    while (t > pi) t -= twoPi;
    while (t < -pi) t += twoPi;
    return t;
}

std::string WholeDegreesLabel(double degrees) {
    double whole = std::round(degrees); // half away from zero
    if (whole == 0) whole = 0;          // -0 and values just below zero read "0"
    char text[64];
    std::snprintf(text, sizeof text, "%.0f\xc2\xb0", whole);
    return text;
}

std::string AngleLabel(double radians) {
    return WholeDegreesLabel(RadiansToDegrees(radians));
}

ViewerAngles ViewerAnglesFor(double theta, double phi, double dTheta, double dPhi) {
    ViewerAngles a;
    a.theta = ReduceAngle(theta + dTheta);
    a.phi = ReduceAngle(phi + dPhi);
    a.thetaLabel = AngleLabel(a.theta);
    a.phiLabel = AngleLabel(a.phi);
    return a;
}

namespace {

constexpr double kVelocityPerTwip = 100000; // m/s drawn as one twip of line

// A position in twips as the surface's -1..1 across a drawing area of size twips.
inline float ToSurface(float twips, double size) {
    return NarrowToFloat(static_cast<double>(twips) * 2 / size - 1);
}

} // namespace

void DrawViewerView(const ModSCR& m, double theta, double phi, double widthTwips,
                    double heightTwips, DrawSurface& surface) {
    surface.Clear();
    const int count = m.ObjectCount;
    if (count <= 0 || !(widthTwips > 0) || !(heightTwips > 0)) return;
    const double W = widthTwips, H = heightTwips;
    DrawEachObject(
        m, ViewFrame::FromAngles(theta, phi), surface,
        [W, H](const ViewPoint& p, std::uint32_t c) {
            const float x1 = NarrowToFloat((p.x + 1) * W / 2);
            const float y1 = NarrowToFloat((p.y + 1) * H / 2);
            return PointItem{ToSurface(x1, W), ToSurface(y1, H), c};
        },
        [W, H](const ViewPoint& p, const ViewPoint& v, std::uint32_t c) {
            const float x1 = NarrowToFloat((p.x + 1) * W / 2);
            const float y1 = NarrowToFloat((p.y + 1) * H / 2);
            const float x2 =
                NarrowToFloat(x1 + static_cast<double>(NarrowToFloat(v.x / kVelocityPerTwip)));
            const float y2 =
                NarrowToFloat(y1 + static_cast<double>(NarrowToFloat(v.y / kVelocityPerTwip)));
            return LineItem{ToSurface(x1, W), ToSurface(y1, H), ToSurface(x2, W), ToSurface(y2, H),
                            c};
        });
}

void ViewerDrag::Down(int button, float x, float y) {
    if (button != kLeftButton) return;
    startX = x;
    startY = y;
}

ViewerDrag::Increment ViewerDrag::IncrementTo(float x, float y) const {
    return {(static_cast<double>(x) - startX) / 600, (static_cast<double>(y) - startY) / 600};
}

std::optional<ViewerDrag::Increment> ViewerDrag::Move(int buttons, float x, float y) const {
    if (buttons != kLeftButton) return std::nullopt;
    return IncrementTo(x, y);
}

bool ViewerDrag::Up(int button, float x, float y, double& theta, double& phi) const {
    if (button != kLeftButton) return false;
    const Increment d = IncrementTo(x, y);
    theta += d.dTheta;
    phi += d.dPhi;
    theta = ReduceAngle(theta);
    phi = ReduceAngle(phi);
    return true;
}

} // namespace orvel
