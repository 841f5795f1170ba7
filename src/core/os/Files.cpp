#include "os/Files.h"

#include "os/SafePath.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::os {

bool FileExists(const std::string& path) {
    struct stat st {};
    if (path.empty()) return false;
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode);
    if (errno != ENAMETOOLONG) return false;
    // Longer than the system takes in one call: looked up one folder at a time.
    const ResolvedPath p = ResolvePath(path);
    if (p.status != ResolvedPath::Status::Ok || !p.exists) return false;
    return S_ISREG(p.st.st_mode);
}

bool RemoveFile(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // The mode bits decide as well as access(), which grants write access to root whatever the
    // bits say.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
    if (::access(path.c_str(), W_OK) != 0) return false;
    return ::unlink(path.c_str()) == 0;
}

} // namespace orvel::os
