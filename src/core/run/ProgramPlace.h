#pragma once
#include <string>

namespace orvel {

// Where the program lives, as its front end reads it from the system, and the default object
// files that follow from it. Nothing here makes a folder: the save check before a run and the
// chooser make the data folder where they need it.
struct ProgramPlace {
    std::string folder;     // the executable's folder, no separator at the end
    std::string baseName;   // the executable's name without extension ("OrvelBS")
    std::string dataFolder; // the per-user data folder ("" where the system names none)

    // The program's own folder where it is the user's; the data folder for a program that the
    // system holds (os::FolderBelongsToSystem), so that nothing is written beside it.
    std::string DefaultFolder() const;
    // The run's and the viewer's default for "Datei": DefaultFolder, the program's name, ".dat".
    std::string RunDefaultDataFile() const;
    // The chooser's: DefaultFolder with the program title's file, "OrvelBS.dat".
    std::string ChooserDefaultDataFile() const;
};

} // namespace orvel
