/*
 * Chooses one folder for the default object files and joins their names to it.
 */
#include "run/ProgramPlace.h"

#include "os/Paths.h"
#include "os/SystemFolder.h"

namespace orvel {

std::string ProgramPlace::DefaultFolder() const {
    if (!folder.empty() && !os::FolderBelongsToSystem(folder)) return folder;
    // Without a data folder the program's own folder is returned after all, even if empty or the
    // system's.
    return dataFolder.empty() ? folder : dataFolder;
}

std::string ProgramPlace::RunDefaultDataFile() const {
    return os::JoinPath(DefaultFolder(), baseName + ".dat");
}

std::string ProgramPlace::ChooserDefaultDataFile() const {
    return os::JoinPath(DefaultFolder(), "OrvelBS.dat");
}

} // namespace orvel
