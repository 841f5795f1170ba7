#include "platform/FileSystem.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

bool RealFileSystem::FileExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool RealFileSystem::DeleteFile(const std::string& path) {
    if (!FileExists(path)) return false;
    // A read-only file is kept even where the folder would allow removing it.
    if (::access(path.c_str(), W_OK) != 0) return false;
    return ::unlink(path.c_str()) == 0;
}

} // namespace orvel
