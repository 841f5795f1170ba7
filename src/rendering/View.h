#pragma once
#include "rendering/DrawSurface.h"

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

// Orthographic projection onto the screen plane in units of extent: x to the right, y
// downward. An object within extent of the origin lands in the unit disc. With extent 0
// every object sits at the origin, so every object is put at the centre (0, 0).
ViewPoint ProjectPosition(double X, double Y, double Z, const ViewFrame& f, double extent);
ViewPoint ProjectPosition(double X, double Y, double Z, double theta, double phi, double extent);

// The same rotation applied to a velocity, unscaled (m/s along the screen's x and y).
ViewPoint ProjectVelocity(double VX, double VY, double VZ, const ViewFrame& f);
ViewPoint ProjectVelocity(double VX, double VY, double VZ, double theta, double phi);

// The velocity along the viewing direction as a fraction of light speed, limited to -1..1;
// positive when the object recedes. A velocity that is not a number gives NaN.
double LineOfSightFraction(double VX, double VY, double VZ, const ViewFrame& f);
double LineOfSightFraction(double VX, double VY, double VZ, double theta, double phi);

// Receding objects shade from white to red, approaching ones to blue, one step per 1/256 of
// light speed. Values beyond -1..1 are taken as -1 or 1; NaN (no defined motion) is white.
Colour DopplerColour(double L);

} // namespace orvel
