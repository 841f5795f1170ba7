#include "os/Paths.h"

#include "os/SafePath.h"

namespace orvel::os {

bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && path.front() == '/';
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

void MakeFolders(const std::string& folder) {
    // Made only where no other user controls the way to them (mode 0700).
    OpenTrustedFolder(folder, true);
}

} // namespace orvel::os
