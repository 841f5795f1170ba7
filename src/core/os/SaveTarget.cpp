#include "os/SaveTarget.h"

#include "os/SafePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::os {

SaveTargetCheck CheckSaveTarget(const std::string& path, bool defaultPlace) {
    using P = SaveTargetCheck::Problem;
    if (defaultPlace) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const TrustedFolder t = OpenTrustedFolder(folder.empty() ? "/" : folder, true);
        if (t.status == TrustedFolder::Status::Untrusted) return {P::FolderUntrusted, 0, t.culprit};
        if (t.status == TrustedFolder::Status::Failed)
            return {::access(folder.c_str(), F_OK) == 0 ? P::FolderUnopenable
                                                        : P::FolderCannotBeMade,
                    t.error,
                    {}};
    }
    const ResolvedPath p = ResolvePath(path);
    switch (p.status) {
    case ResolvedPath::Status::Ok:
        break;
    case ResolvedPath::Status::UnsafeLink:
        return {P::UnsafeLink, 0, {}};
    case ResolvedPath::Status::Failed:
        return {P::PathFailed, p.error, {}};
    }
    if (p.exists) {
        if (!S_ISREG(p.st.st_mode)) return {P::NotRegular, EINVAL, {}};
        // Replaced through the folder, or written in place where only the file may be written.
        if (::faccessat(p.folder.Get(), p.name.c_str(), W_OK, AT_EACCESS) != 0 &&
            ::faccessat(p.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
            return {P::NotWritable, errno, {}};
        return {};
    }
    // Missing: through a link that leads nowhere, nothing would be saved where it is looked for.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return {P::DanglingLink, 0, {}};
    if (::faccessat(p.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return {P::NotWritable, errno, {}};
    return {};
}

} // namespace orvel::os
