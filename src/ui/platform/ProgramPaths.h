#pragma once
#include <string>

namespace orvel {

// Where the program lives and the default object files derived from it.
struct ProgramPaths {
    std::string folder;     // the executable's folder
    std::string baseName;   // the executable's name without extension
    std::string dataFolder; // per-user data folder, for an installed program

    // The run's and the viewer's default for "Datei": the program's folder, its name, ".dat";
    // the per-user data folder instead when the program's folder is not writable.
    std::string RunDefaultDataFile() const;
    // The chooser's default: the same folder with the program title "OrvelBS".
    std::string ChooserDefaultDataFile() const;
    std::string DefaultFolder() const;

    static ProgramPaths FromApplication(); // needs a QCoreApplication
};

} // namespace orvel
