#pragma once
// What the position viewer decides besides its drawing (rendering/ViewerDraw.h holds the
// drawing and the drag arithmetic): which file it shows, and whether it opens at all.
#include "forms/FontFit.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <functional>
#include <string>
#include <string_view>

namespace orvel {

inline const std::string kNoObjectsToShow = "Keine Objekte zur Anzeige vorhanden.";

// Load of the viewer: DataFilePath from "Datei" (the run's default of the program's place when
// never written, a relative name in its data folder), then the objects of that file into m with
// Extent their largest distance from the origin. False, after a warning, when there is no such file
// or it does not load: the viewer must then not be shown, and m keeps its objects.
bool LoadViewerObjects(ModSCR& m, Services& services);

// The viewer's labels: the Greek letters in the symbol font's designed 15.75 points, the angles
// in "MS Sans Serif" 18 points. A stand-in font is often wider than the designed one, and a
// text wider than its box would run into its neighbour (the minus of "-131°" onto the θ), so
// each label's font shrinks, a quarter point at a time down to 6 points, until the widest text
// it shows fits its box: its own text for the Greek labels, kWidestAngleLabel for the angles.
inline constexpr double kGreekLabelPoints = 15.75;
inline constexpr double kAngleLabelPoints = 18;
inline constexpr std::string_view kWidestAngleLabel = "-180°";
inline constexpr FontSizes ViewerLabelSizes(double designedPoints) {
    return {designedPoints, 6.0, 0.25};
}
// The size for a label designed at designedPoints whose box is boxWidth pixels wide;
// widestWidth(points): the width of its widest text at that size, in the same pixels.
double FitViewerLabel(double designedPoints, int boxWidth,
                      const std::function<int(double points)>& widestWidth);

} // namespace orvel
