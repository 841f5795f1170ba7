#include "rendering/View.h"

#include "numerics/Trig.h"
#include "simulation/Physics.h"

#include <cmath>

namespace orvel {

ViewFrame ViewFrame::FromAngles(double theta, double phi) {
    return {numerics::Sin(theta), numerics::Cos(theta), numerics::Sin(phi), numerics::Cos(phi)};
}

ViewPoint ProjectPosition(double X, double Y, double Z, double theta, double phi, double extent) {
    return ProjectPosition(X, Y, Z, ViewFrame::FromAngles(theta, phi), extent);
}

ViewPoint ProjectVelocity(double VX, double VY, double VZ, double theta, double phi) {
    return ProjectVelocity(VX, VY, VZ, ViewFrame::FromAngles(theta, phi));
}

double LineOfSightFraction(double VX, double VY, double VZ, double theta, double phi) {
    return LineOfSightFraction(VX, VY, VZ, ViewFrame::FromAngles(theta, phi));
}

} // namespace orvel
