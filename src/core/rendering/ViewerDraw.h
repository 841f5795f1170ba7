#pragma once
#include "rendering/DrawSurface.h"
#include "state/ModSCR.h"

#include <optional>
#include <string>

namespace orvel {

// The position viewer's drawing and drag arithmetic, without a window. The viewer's
// coordinates are twips (1/1440 inch) from the drawing area's top-left corner, y downward.

// Brings an angle into -pi..pi by whole turns: first down while above pi, then up while below
// -pi. The comparisons are strict, so exactly pi and -pi stay. A value too large for turn-by-
// turn subtraction is first cut with the remainder of a division by a turn; infinities and
// NaN come back unchanged.
double ReduceAngle(double t);

// A whole number of degrees followed by "°", rounded half away from zero, "-" before a
// negative number, no leading zeros: "0°", "45°", "-131°". A value that rounds to zero is
// "0°", never "-0°".
std::string WholeDegreesLabel(double degrees);
// An angle in radians as whole degrees (t * 45 / arctan(1)).
std::string AngleLabel(double radians);

// The angles of one drawing: Theta and Phi with the drag's increments, each reduced.
struct ViewerAngles {
    double theta = 0, phi = 0;
    std::string thetaLabel, phiLabel;
};
ViewerAngles ViewerAnglesFor(double theta, double phi, double dTheta, double dPhi);

// Draws every object of the table onto a surface whose -1..1 span a drawing area of
// widthTwips x heightTwips: clear, then in index order a point at ((x' + 1) * W / 2,
// (y' + 1) * H / 2), or with m.VelocityLines a line from there of u / 100000 and w / 100000
// twips, in the object's Doppler colour. theta and phi are used as given.
void DrawViewerView(const ModSCR& m, double theta, double phi, double widthTwips,
                    double heightTwips, DrawSurface& surface);

// Button values of the mouse events: one bit each, as held together.
constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kMiddleButton = 4;

// The drag of the view: one radian per 600 twips of mouse travel from the press of the left
// button, to the right for Theta, downward for Phi.
struct ViewerDrag {
    float startX = 0, startY = 0; // twips, the last press of the left button

    void Down(int button, float x, float y);
    // The increments to draw with while the left button alone is held; nothing otherwise.
    struct Increment {
        double dTheta, dPhi;
    };
    std::optional<Increment> Move(int buttons, float x, float y) const;
    // On the release of the left button the drag is added to the angles for good, and Theta,
    // then Phi, are reduced. True when the angles were changed.
    bool Up(int button, float x, float y, double& theta, double& phi) const;

private:
    Increment IncrementTo(float x, float y) const;
};

} // namespace orvel
