#pragma once
#include "state/Conversions.h"

#include <string>

namespace orvel::win {

// The decimal separator of the user's locale (GetLocaleInfoEx).
NumberLocale UserNumberLocale();

// Where the program lives and where its default object file goes.
struct ProgramLocation {
    std::string folder;     // the executable's folder, UTF-8, no separator at the end
    std::string baseName;   // the executable's name without extension ("OrvelBS")
    std::string dataFolder; // %LOCALAPPDATA%\OrvelBS, made when it is used

    // The run's default for "Datei": the program's folder, its name, ".dat" for a copy in a
    // folder that is the user's own; the data folder for an installed one.
    std::string RunDefaultDataFile() const;

    static ProgramLocation OfThisProgram();
};

// True when nothing of the user's belongs beside a program in this folder: the Windows folder
// (System32 in it), a Program Files folder, a folder that another account owns, or one this
// process may not write.
bool FolderBelongsToSystem(const std::string& folder);

// Whether path names an existing file (not a folder); long paths included.
bool FileExists(const std::string& path);

// A warning in a message box with the caption "OrvelBS", above every other window.
void Warn(const std::string& text, void* owner = nullptr);

} // namespace orvel::win
