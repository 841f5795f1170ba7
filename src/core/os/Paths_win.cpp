#include "os/Paths.h"

#include "os/WidePath.h"

#include <vector>
#include <windows.h>

namespace orvel::os {

bool IsAbsolutePath(std::string_view path) {
    const auto sep = [](char c) { return c == '/' || c == '\\'; };
    if (path.size() >= 2 && sep(path[0]) && sep(path[1])) return true; // \\server\..., \\?\...
    // "C:\..." names a file; "C:name" is relative to drive C's working folder.
    return path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') &&
           path[1] == ':' && sep(path[2]);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || folder.back() == '\\' || folder.back() == '/') return folder + name;
    return folder + "\\" + name;
}

void MakeFolders(const std::string& folder) {
    // The missing folders from the deepest existing one down; whatever fails shows when the
    // file is saved.
    const std::wstring path = ToSystemPath(folder);
    std::vector<std::wstring> missing;
    for (std::wstring part = path; GetFileAttributesW(part.c_str()) == INVALID_FILE_ATTRIBUTES;) {
        missing.push_back(part);
        const std::wstring up = ParentOf(part);
        if (up.size() >= part.size() || up.size() <= 4) break; // "\\?\" itself
        part = up;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        if (!CreateDirectoryW(it->c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return;
}

} // namespace orvel::os
