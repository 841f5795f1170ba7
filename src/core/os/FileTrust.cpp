/*
 * Judges whether a file is this user's own by opening its folder through OpenTrustedFolder and
 * then looking the name up relative to that descriptor. A link sends the check round again with
 * its target as the new path, so the target's folder is judged from "/" as well. The first problem
 * found ends the check, and a missing file counts as no problem.
 */
#include "os/FileTrust.h"

#include "os/SafePath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvel::os {
namespace {

using P = OwnFileCheck::Problem;

// A bare name gives ".", which OpenTrustedFolder refuses with EINVAL, so a relative path ends as
// FolderUnopenable.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

OwnFileCheck Check(const std::string& path, bool forWriting, std::int64_t maxBytes, int linksLeft) {
    const std::string folder = FolderOf(path);
    const std::string name =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    TrustedFolder t = OpenTrustedFolder(folder, forWriting);
    switch (t.status) {
    case TrustedFolder::Status::Ok:
        break;
    case TrustedFolder::Status::Untrusted:
        return {P::FolderUntrusted, 0, t.culprit};
    case TrustedFolder::Status::Failed:
        // When writing, missing folders have just been made, so ENOENT is then a real failure.
        if (t.error == ENOENT && !forWriting) return {};
        return {P::FolderUnopenable, t.error, {}};
    }
    if (name.empty() || name == "." || name == "..") return {P::NotRegular, 0, {}};

    struct stat st {};
    if (::fstatat(t.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return {};
        return {P::Unreadable, errno, {}};
    }
    if (S_ISLNK(st.st_mode)) {
        // A link in a folder of ours is ours: where it leads is judged like the file itself.
        if (linksLeft == 0) return {P::Unreadable, ELOOP, {}};
        // Room to spot a link that grew: 10 bytes expected gives a buffer of 12, and a result
        // filling all 12 may be cut short, so it is refused.
        std::vector<char> buf(static_cast<std::size_t>(st.st_size) + 2);
        const ssize_t n = ::readlinkat(t.fd.Get(), name.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size())
            return {P::Unreadable, n < 0 ? errno : EINVAL, {}};
        const std::string target(buf.data(), static_cast<std::size_t>(n));
        return Check(target[0] == '/' ? target : folder + "/" + target, forWriting, maxBytes,
                     linksLeft - 1);
    }

    const UniqueFd fd(::openat(t.fd.Get(), name.c_str(),
                               O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    // Refills st from the descriptor, so the checks of type, owner and size below concern the file
    // opened, not the one looked up.
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0) return {P::Unopenable, errno, {}};
    if (!S_ISREG(st.st_mode)) return {P::NotRegular, 0, {}};
    if (st.st_uid != ::geteuid()) return {P::ForeignOwner, 0, {}};
    if (st.st_size > maxBytes) return {P::TooLarge, 0, {}};
    if (forWriting && ::faccessat(t.fd.Get(), name.c_str(), W_OK, AT_EACCESS) != 0 &&
        (st.st_mode & S_IWUSR) == 0)
        return {P::ReadOnly, 0, {}};
    return {};
}

} // namespace

OwnFileCheck CheckOwnFile(const std::string& path, bool forWriting, std::int64_t maxBytes) {
    // Eight links are followed; a ninth gives ELOOP, which also ends a loop of links.
    return Check(path, forWriting, maxBytes, 8);
}

std::optional<std::string> ForeignControl(const std::string& folder) {
    // With create false, asking makes no folders.
    const TrustedFolder t = OpenTrustedFolder(folder, false);
    if (t.status != TrustedFolder::Status::Untrusted) return std::nullopt;
    return t.culprit;
}

} // namespace orvel::os
