#include "run/Services.h"

#include "os/Files.h"

namespace orvel {

bool SystemFileSystem::FileExists(const std::string& path) {
    return os::FileExists(path);
}

bool SystemFileSystem::RemoveFile(const std::string& path) {
    return os::RemoveFile(path);
}

} // namespace orvel
