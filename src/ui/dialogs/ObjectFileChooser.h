#pragma once
#include "platform/Services.h"

#include <string>

namespace orvel {

inline const std::string kObjectFileFilter = "Daten für Orvel-BS (*.dat)";
inline const std::string kOverwriteQuestion =
    "Datei existiert bereits. Vorhandene Datei neu erstellen?";

// The path with ".dat" appended when its file name has no extension at all.
std::string WithDataExtension(const std::string& path);

// Asks for the object file and stores it under "Datei" at once. An existing file is deleted
// when the user answers Yes (a read-only one stays). A cancelled dialog or question stores
// nothing; every other failing step is passed over. True when "Datei" was written.
bool ChooseObjectFile(Services& services);

} // namespace orvel
