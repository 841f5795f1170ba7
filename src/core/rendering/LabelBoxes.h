#pragma once
#include <cmath>

namespace orvel {

// A box in device pixels.
struct PixelBox {
    int left = 0, top = 0, width = 0, height = 0;
};

// The saver's status labels: lblNummer 1815 x 615 twips in the top-left corner, lblRadius
// 2655 x 615 twips directly below it, at the given resolution (1440 twips to the inch); the
// font is 24-point sans serif, white on the drawing.
inline constexpr double kSaverLabelPoints = 24;
struct SaverLabelPixels {
    PixelBox nummer, radius;
};
inline SaverLabelPixels SaverLabelPixelBoxes(double dpiX, double dpiY) {
    const double tx = dpiX / 1440.0, ty = dpiY / 1440.0;
    const int h = static_cast<int>(std::lround(615 * ty));
    return {{0, 0, static_cast<int>(std::lround(1815 * tx)), h},
            {0, h, static_cast<int>(std::lround(2655 * tx)), h}};
}

// The room before a left-aligned caption, 90 twips (6 pixels at 96 dpi), so that its text
// keeps off the screen's edge.
inline int SaverLabelIndentPixels(double dpiX) {
    return static_cast<int>(std::lround(90 * dpiX / 1440.0));
}

// The frame rate's box (-fps): lblRadius's height and twice its width, in the bottom-left
// corner of a surface of the given height.
inline PixelBox RatePixelBox(const SaverLabelPixels& boxes, int surfaceHeight) {
    return {0, surfaceHeight - boxes.radius.height, 2 * boxes.radius.width, boxes.radius.height};
}

} // namespace orvel
