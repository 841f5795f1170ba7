#include "run/DataFile.h"

#include "os/Paths.h"

namespace orvel {

std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder) {
    if (datei.empty() || os::IsAbsolutePath(datei) || dataFolder.empty()) return datei;
    os::MakeFolders(dataFolder); // a folder that cannot be made shows when the file is saved
    return os::JoinPath(dataFolder, datei);
}

} // namespace orvel
