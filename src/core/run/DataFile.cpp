#include "run/DataFile.h"

#include <filesystem>
#include <system_error>

namespace orvel {
namespace {

// Paths are UTF-8 texts; as char8_t they reach the platform's file names unchanged.
std::filesystem::path AsPath(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

} // namespace

std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder) {
    // Whatever the platform counts as rooted ("/x", "C:\x", "\\server\x", "\x") stays as given.
    if (datei.empty() || dataFolder.empty() || AsPath(datei).has_root_path()) return datei;
    std::error_code ec; // a folder that cannot be made shows when the file is saved
    std::filesystem::create_directories(AsPath(dataFolder), ec);
    // "/" separates on every platform the program runs on.
    return dataFolder.back() == '/' ? dataFolder + datei : dataFolder + "/" + datei;
}

} // namespace orvel
