#include "os/SaveTarget.h"

#include "os/SafePath.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::os {
namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows in one lookup

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whoever may change the folder that holds the file, or any folder on the way to it, can put a
// link to a file of ours in its place between this check and the save, and the save would
// overwrite that file: such a folder is refused, whatever the file is now. So is a link that
// another user put in root's sticky folder (/tmp). A link of our own (or root's) is judged by
// where it leads. What the walk cannot reach is left to the checks below, which say why.
SaveTargetCheck CheckWay(std::string path) {
    using P = SaveTargetCheck::Problem;
    if (path.empty()) return {};
    if (path[0] != '/') {
        char* cwd = ::getcwd(nullptr, 0);
        if (!cwd) return {};
        path = std::string(cwd) + "/" + path;
        std::free(cwd);
    }
    for (int links = 0; links < kMaxLinks; ++links) {
        while (path.size() > 1 && path.back() == '/') path.pop_back();
        const std::string name = path.substr(path.rfind('/') + 1);
        const TrustedFolder t = OpenTrustedFolder(FolderOf(path), false, FinalFolder::Shared);
        if (t.status == TrustedFolder::Status::Untrusted) return {P::FolderUntrusted, 0, t.culprit};
        if (t.status != TrustedFolder::Status::Ok || name.empty()) return {};
        struct stat st {};
        if (::fstatat(t.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISLNK(st.st_mode))
            return {};
        if (st.st_uid != ::geteuid() && st.st_uid != 0) return {P::UnsafeLink, 0, {}};
        std::string target(static_cast<std::size_t>(st.st_size) + 2, '\0');
        const ssize_t n = ::readlinkat(t.fd.Get(), name.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= target.size()) return {};
        target.resize(static_cast<std::size_t>(n));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return {};
}

} // namespace

SaveTargetCheck CheckSaveTarget(const std::string& path, bool defaultPlace) {
    using P = SaveTargetCheck::Problem;
    if (!defaultPlace)
        if (SaveTargetCheck way = CheckWay(path); way.problem != P::None) return way;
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
        // As the save: a file that may not be written is not replaced, even where its folder
        // would take a new one (its mode says it is to stay as it is); a writable one is
        // replaced through the folder, or written in place where only the file may be written.
        if (::faccessat(p.folder.Get(), p.name.c_str(), W_OK, AT_EACCESS) != 0)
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
