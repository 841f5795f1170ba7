#pragma once
#include "rendering/DrawSurface.h"
#include "simulation/Physics.h"

#include <algorithm>
#include <cmath>

namespace orvel {

// The sines and cosines of the two viewing angles, computed once per drawing. Theta is the
// azimuth of the viewing direction from +X towards +Y, Phi its elevation towards +Z; both are
// used as given, never reduced to a range.
struct ViewFrame {
    double sinTheta = 0, cosTheta = 1, sinPhi = 0, cosPhi = 1;
    static ViewFrame FromAngles(double theta, double phi);
};

struct ViewPoint {
    double x = 0, y = 0;
};

// The operations on a ViewFrame are defined here so that a drawing loop can inline them; the
// overloads taking the angles compute the frame for one call.

// Orthographic projection onto the screen plane in units of extent: x to the right, y
// downward. An object within extent of the origin lands in the unit disc. With extent 0
// every object sits at the origin, so every object is put at the centre (0, 0) instead of
// dividing 0 by 0.
inline ViewPoint ProjectPosition(double X, double Y, double Z, const ViewFrame& f, double extent) {
    if (extent == 0) return {0, 0};
    const double x = (-f.sinTheta * X + f.cosTheta * Y) / extent;
    const double y = (-(f.cosTheta * X + f.sinTheta * Y) * f.sinPhi + f.cosPhi * Z) / extent;
    return {x, y};
}
ViewPoint ProjectPosition(double X, double Y, double Z, double theta, double phi, double extent);

// The same rotation applied to a velocity, unscaled (m/s along the screen's x and y).
inline ViewPoint ProjectVelocity(double VX, double VY, double VZ, const ViewFrame& f) {
    const double u = -f.sinTheta * VX + f.cosTheta * VY;
    const double w = -(f.cosTheta * VX + f.sinTheta * VY) * f.sinPhi + f.cosPhi * VZ;
    return {u, w};
}
ViewPoint ProjectVelocity(double VX, double VY, double VZ, double theta, double phi);

// The velocity along the viewing direction as a fraction of light speed, limited to -1..1
// (exactly 1 and -1 pass unchanged); positive when the object recedes. NaN stays NaN.
inline double LineOfSightFraction(double VX, double VY, double VZ, const ViewFrame& f) {
    double L = ((f.cosTheta * VX + f.sinTheta * VY) * f.cosPhi + f.sinPhi * VZ) / LightSpeed;
    // Strict limits; written as two tests rather than by sign, so that the sign (random from
    // object to object) is no branch.
    if (L > 1) L = 1;
    if (L < -1) L = -1;
    return L;
}
double LineOfSightFraction(double VX, double VY, double VZ, double theta, double phi);

// Receding objects shade from white to red, approaching ones to blue, one step per 1/256 of
// light speed; every |L| below 2/256 is white. Values beyond -1..1 are taken as -1 or 1, and
// NaN (no defined motion) is white. DopplerPacked gives the same colour as PackColour does.
inline std::uint32_t DopplerPacked(double L) {
    if (std::isnan(L)) return 0xffffffffu;
    // The branches mirror each other, so work with |L|, limited to 1 before it becomes an int;
    // truncating a non-negative value is truncating toward zero.
    const int k = static_cast<int>(256 * std::min(std::fabs(L), 1.0)); // 0..256
    const auto v = static_cast<std::uint32_t>(std::min(255, 256 - k)); // only k = 0 gives 256
    const std::uint32_t receding = 0xffff0000u | v << 8 | v;
    const std::uint32_t approaching = 0xff0000ffu | v << 16 | v << 8;
    return L > 0 ? receding : approaching;
}
inline Colour DopplerColour(double L) {
    return UnpackColour(DopplerPacked(L));
}

} // namespace orvel
