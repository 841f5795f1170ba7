#include "rendering/View.h"

#include "simulation/Physics.h"

#include <cmath>

namespace orvel {

ViewFrame ViewFrame::FromAngles(double theta, double phi) {
    return {std::sin(theta), std::cos(theta), std::sin(phi), std::cos(phi)};
}

ViewPoint ProjectPosition(double X, double Y, double Z, const ViewFrame& f, double extent) {
    // Extent 0 means every object is at the origin: the centre is where they all belong, and
    // the division would give 0/0.
    if (extent == 0) return {0, 0};
    const double x = (-f.sinTheta * X + f.cosTheta * Y) / extent;
    const double y = (-(f.cosTheta * X + f.sinTheta * Y) * f.sinPhi + f.cosPhi * Z) / extent;
    return {x, y};
}

ViewPoint ProjectPosition(double X, double Y, double Z, double theta, double phi, double extent) {
    return ProjectPosition(X, Y, Z, ViewFrame::FromAngles(theta, phi), extent);
}

ViewPoint ProjectVelocity(double VX, double VY, double VZ, const ViewFrame& f) {
    const double u = -f.sinTheta * VX + f.cosTheta * VY;
    const double w = -(f.cosTheta * VX + f.sinTheta * VY) * f.sinPhi + f.cosPhi * VZ;
    return {u, w};
}

ViewPoint ProjectVelocity(double VX, double VY, double VZ, double theta, double phi) {
    return ProjectVelocity(VX, VY, VZ, ViewFrame::FromAngles(theta, phi));
}

double LineOfSightFraction(double VX, double VY, double VZ, const ViewFrame& f) {
    double L = ((f.cosTheta * VX + f.sinTheta * VY) * f.cosPhi + f.sinPhi * VZ) / LightSpeed;
    if (L > 0) {
        if (L > 1) L = 1;
    } else {
        if (L < -1) L = -1;
    }
    return L;
}

double LineOfSightFraction(double VX, double VY, double VZ, double theta, double phi) {
    return LineOfSightFraction(VX, VY, VZ, ViewFrame::FromAngles(theta, phi));
}

Colour DopplerColour(double L) {
    if (std::isnan(L)) return {255, 255, 255};
    // Limited first, so the truncation below always fits an int.
    const double l = L > 1 ? 1 : (L < -1 ? -1 : L);
    const int k = static_cast<int>(std::trunc(256 * l)); // -256..256
    int r, g, b;
    if (l > 0) {
        r = 255;
        g = b = 256 - k;
    } else {
        r = g = 256 + k;
        b = 255;
    }
    // Only |L| < 1/256 reaches 256.
    auto channel = [](int v) { return static_cast<std::uint8_t>(v > 255 ? 255 : v); };
    return {channel(r), channel(g), channel(b)};
}

} // namespace orvel
