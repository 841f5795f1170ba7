#pragma once
// What the position viewer decides besides its drawing (rendering/ViewerDraw.h holds the
// drawing and the drag arithmetic): which file it shows, and whether it opens at all.
#include "run/Services.h"
#include "state/ModSCR.h"

#include <string>

namespace orvel {

inline const std::string kNoObjectsToShow = "Keine Objekte zur Anzeige vorhanden.";

// Load of the viewer: DataFilePath from "Datei" (the run's default of the program's place when
// never written, a relative name in its data folder), then the objects of that file into m with
// Extent their largest distance from the origin. False, after a warning, when there is no such file
// or it does not load: the viewer must then not be shown, and m keeps its objects.
bool LoadViewerObjects(ModSCR& m, Services& services);

} // namespace orvel
