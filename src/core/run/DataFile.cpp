#include "run/DataFile.h"

#include <filesystem>
#include <system_error>

namespace orvel {

std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder) {
    if (datei.empty() || datei.front() == '/' || dataFolder.empty()) return datei;
    std::error_code ec; // a folder that cannot be made shows when the file is saved
    std::filesystem::create_directories(dataFolder, ec);
    return dataFolder.back() == '/' ? dataFolder + datei : dataFolder + "/" + datei;
}

} // namespace orvel
