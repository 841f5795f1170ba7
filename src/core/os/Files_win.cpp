#include "os/Files.h"

#include "os/WidePath.h"

#include <windows.h>

namespace orvel::os {

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    const DWORD a = GetFileAttributesW(ToSystemPath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool RemoveFile(const std::string& path) {
    // DeleteFileW refuses a read-only file: deletion without forcing.
    return DeleteFileW(ToSystemPath(path).c_str()) != 0;
}

} // namespace orvel::os
