#pragma once
// Where the saver's status labels go on a surface of any size, at any resolution: the same
// boxes, font size and margins for every front end, which only measures its texts in its own
// font and draws them.

namespace orvel {

// A box in device pixels.
struct PixelBox {
    int left = 0, top = 0, width = 0, height = 0;
};

// The saver's status labels: lblNummer 1815 x 615 twips in the top-left corner, lblRadius
// 2655 x 615 twips directly below it (1440 twips to the inch); the font is 24-point sans
// serif, white on the drawing.
inline constexpr double kSaverLabelPoints = 24;
struct SaverLabelPixels {
    PixelBox nummer, radius;
};

// The labels' size on a surface of this size shown on a screen of that size: full size on a
// whole screen; a host's preview window is a miniature of the screen and its labels shrink
// with it, by the smaller of the two ratios, down to a quarter (smaller digits cannot be
// read). 1 where either size is unknown (zero or less).
double SaverLabelScale(int surfaceWidth, int surfaceHeight, int screenWidth, int screenHeight);

// The labels of one surface at its resolution and scale: the font's size in points (at that
// resolution), the boxes, and the room before a left-aligned caption and on either side of
// any caption (90 twips, 6 pixels at 96 dpi), so that its text keeps off the screen's edge.
struct SaverLabelLayout {
    double points = kSaverLabelPoints;
    SaverLabelPixels boxes;
    int indent = 0;
};
SaverLabelLayout SaverLabelsAt(double dpiX, double dpiY, double scale = 1);

// The box made wider where its text (textWidth pixels in the font drawn), with the indent on
// either side, does not fit: the frame counter from seven digits on, the extent with a
// three-digit exponent, or any text in a font wider than the one the box was sized for. The
// left edge stays, so a centred text stays clear of the screen's edge.
PixelBox FitLabelBox(const PixelBox& box, int textWidth, int indent);

// The frame rate's box (-fps): lblRadius's height and twice its width, in the bottom-left
// corner of a surface of the given height.
inline PixelBox RatePixelBox(const SaverLabelPixels& boxes, int surfaceHeight) {
    return {0, surfaceHeight - boxes.radius.height, 2 * boxes.radius.width, boxes.radius.height};
}

} // namespace orvel
