/*
 * Turns label sizes in twips into device pixels: a scale comes from the surface and screen sizes,
 * the layout applies it to the resolution, and a box is then widened to its measured text.
 */
#include "rendering/LabelBoxes.h"

#include <algorithm>
#include <cmath>

namespace orvel {
namespace {
int Pixels(int twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / 1440.0));
}
} // namespace

double SaverLabelScale(int surfaceWidth, int surfaceHeight, int screenWidth, int screenHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || screenWidth <= 0 || screenHeight <= 0) return 1;
    const double s = std::min(static_cast<double>(surfaceWidth) / screenWidth,
                              static_cast<double>(surfaceHeight) / screenHeight);
    return std::clamp(s, 0.25, 1.0);
}

// At 96 dpi and scale 1 the boxes are 121 x 41 and 177 x 41, the second starting at y = 41.
SaverLabelLayout SaverLabelsAt(double dpiX, double dpiY, double scale) {
    const double x = dpiX * scale, y = dpiY * scale;
    const int h = Pixels(615, y);
    SaverLabelLayout l;
    l.points = kSaverLabelPoints * scale;
    l.boxes = {{0, 0, Pixels(1815, x), h}, {0, h, Pixels(2655, x), h}};
    l.indent = Pixels(90, x);
    return l;
}

PixelBox FitLabelBox(const PixelBox& box, int textWidth, int indent) {
    PixelBox fitted = box;
    // With width 121 and indent 6, text up to 109 pixels fits; 120 widens the box to 132.
    fitted.width = std::max(box.width, textWidth + 2 * indent);
    return fitted;
}

} // namespace orvel
