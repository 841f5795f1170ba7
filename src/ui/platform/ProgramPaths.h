#pragma once
#include <string>

namespace orvel {

// Where the program lives and the default object files derived from it.
struct ProgramPaths {
    std::string folder;     // the executable's folder
    std::string baseName;   // the executable's name without extension
    std::string dataFolder; // per-user data folder, for an installed program

    // The run's and the viewer's default for "Datei": the program's folder, its name, ".dat";
    // the per-user data folder instead when the program's folder belongs to the system.
    std::string RunDefaultDataFile() const;
    // The chooser's default: the same folder with the program title "OrvelBS".
    std::string ChooserDefaultDataFile() const;
    std::string DefaultFolder() const;

    static ProgramPaths FromApplication(); // needs a QCoreApplication
};

// True when data must not be written beside a program in this folder: it is not the user's own
// (not writable, or owned by someone else), it lies in a system tree (/usr, /opt, ...), or it is
// the bin/, sbin/ or libexec/ folder of some install prefix. Root owns /usr/bin and may write
// there, so ownership and write access alone do not tell an installed program from a portable one.
bool FolderBelongsToSystem(const std::string& folder);

} // namespace orvel
