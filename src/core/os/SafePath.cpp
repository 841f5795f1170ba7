#include "os/SafePath.h"

#include "os/FileReplace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

#include <sys/types.h>

namespace orvel::os {
namespace {

constexpr int kMaxLinks = 40; // as many as the kernel follows in one lookup

// The names of a path in order, without empty ones and ".".
std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> names;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string n = path.substr(start, end - start);
        if (!n.empty() && n != ".") names.push_back(std::move(n));
        start = end + 1;
    }
    return names;
}

bool ReadLinkAt(int folder, const std::string& name, std::size_t sizeHint, std::string& out) {
    std::vector<char> buf(sizeHint + 2);
    for (;;) {
        const ssize_t n = ::readlinkat(folder, name.c_str(), buf.data(), buf.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < buf.size()) {
            out.assign(buf.data(), static_cast<std::size_t>(n));
            return true;
        }
        buf.resize(buf.size() * 2); // the link grew since it was looked at
    }
}

// The kernel's rule for following a link (fs.protected_symlinks), checked whether or not the
// machine turns it on.
bool MayFollow(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return !shared || link.st_uid == ::geteuid() || link.st_uid == folder.st_uid;
}

// Splices the target of the link `name` in `folder` in front of the names still to walk; an
// absolute target restarts the walk at "/" (`restarted`). Returns 0 or the errno that ends it.
int FollowLink(UniqueFd& folder, const std::string& name, const struct stat& link, int flags,
               int& links, std::deque<std::string>& names, bool& restarted) {
    restarted = false;
    if (++links > kMaxLinks) return ELOOP;
    std::string target;
    if (!ReadLinkAt(folder.Get(), name, static_cast<std::size_t>(link.st_size), target))
        return errno;
    if (target.empty()) return ENOENT;
    if (target[0] == '/') {
        UniqueFd root(::open("/", flags));
        if (!root.Valid()) return errno;
        folder = std::move(root);
        restarted = true;
    }
    const std::vector<std::string> more = Names(target);
    names.insert(names.begin(), more.begin(), more.end());
    return 0;
}

} // namespace

void UniqueFd::Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

ResolvedPath ResolvePath(const std::string& path) {
    ResolvedPath r;
    auto fail = [](int error) {
        ResolvedPath failed;
        failed.error = error;
        return failed;
    };
    if (path.empty()) return fail(ENOENT);

    const int walk = O_PATH | O_DIRECTORY | O_CLOEXEC;
    UniqueFd cur(::open(path[0] == '/' ? "/" : ".", walk));
    if (!cur.Valid()) return fail(errno);
    const std::vector<std::string> first = Names(path);
    std::deque<std::string> names(first.begin(), first.end());
    int links = 0;

    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        const bool last = names.empty();
        if (name == "..") {
            UniqueFd up(::openat(cur.Get(), "..", walk));
            if (!up.Valid()) return fail(errno);
            cur = std::move(up);
            continue;
        }
        struct stat st {};
        if (::fstatat(cur.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            if (error != ENOENT || !last) return fail(error);
            r.exists = false; // to be made: the folder is known
        } else if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            if (::fstat(cur.Get(), &folder) != 0) return fail(errno);
            if (!MayFollow(st, folder)) {
                r.status = ResolvedPath::Status::UnsafeLink;
                return r;
            }
            bool restarted = false;
            if (const int e = FollowLink(cur, name, st, walk, links, names, restarted))
                return fail(e);
            if (names.empty()) return fail(EISDIR); // a link to "/"
            continue;
        } else if (last) {
            r.exists = true;
            r.st = st;
        } else {
            if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
            UniqueFd next(::openat(cur.Get(), name.c_str(), walk | O_NOFOLLOW));
            if (!next.Valid()) return fail(errno);
            cur = std::move(next);
            continue;
        }
        // The final name: a readable descriptor of its folder where the folder may be listed
        // (to clear old temporaries and to sync a rename), the walking one otherwise.
        UniqueFd readable(::openat(cur.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        r.folder = readable.Valid() ? std::move(readable) : std::move(cur);
        r.name = name;
        r.status = ResolvedPath::Status::Ok;
        return r;
    }
    return fail(EISDIR); // the path names a folder, not a file in one
}

int MissingFolderCause(const std::string& path) {
    std::size_t end = path.size(); // path[0, end) is the folder looked at next
    for (;;) {
        while (end > 1 && path[end - 1] == '/') --end;
        const std::size_t slash = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        const std::string folder =
            slash == std::string::npos ? std::string(".") : path.substr(0, slash == 0 ? 1 : slash);
        end = slash == std::string::npos ? 0 : slash;
        const ResolvedPath p = ResolvePath(folder);
        if (p.status == ResolvedPath::Status::Ok && p.exists) {
            if (!S_ISDIR(p.st.st_mode)) return ENOTDIR;
            if (::faccessat(p.folder.Get(), p.name.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
                return errno;
            return ENOENT;
        }
        const bool top = folder == "/" || folder == "." || end == 0;
        if (top || (p.status == ResolvedPath::Status::Failed && p.error != ENOENT)) return ENOENT;
    }
}

namespace {

// The folders whose ancestors are the system's: the home folder of the password database
// (resolved) and the session folder /run/user/UID.
std::vector<std::string> SystemAncestorBases() {
    std::vector<std::string> bases;
    auto add = [&bases](const std::string& p) {
        char real[PATH_MAX];
        bases.push_back(::realpath(p.c_str(), real) ? std::string(real) : p);
    };
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        add(pw->pw_dir);
    add("/run/user/" + std::to_string(::geteuid()));
    return bases;
}

bool AboveABase(const std::string& folder, const std::vector<std::string>& bases) {
    const std::string prefix = folder == "/" ? folder : folder + "/";
    for (const std::string& b : bases)
        if (b != folder && b.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
}

bool OwnerTrusted(uid_t uid) {
    return uid == ::geteuid() || uid == 0;
}

// A folder on the way: nobody but this user or root can add, rename or remove its entries,
// or it is root's sticky folder, where only an entry's owner may rename or remove it.
bool AncestorTrusted(const struct stat& st) {
    if (!OwnerTrusted(st.st_uid)) return false;
    return (st.st_mode & (S_IWGRP | S_IWOTH)) == 0 || (st.st_uid == 0 && (st.st_mode & S_ISVTX));
}

std::string Joined(const std::vector<std::string>& names) {
    if (names.empty()) return "/";
    std::string out;
    for (const std::string& n : names) out += "/" + n;
    return out;
}

} // namespace

TrustedFolder OpenTrustedFolder(const std::string& path, bool create, FinalFolder final) {
    TrustedFolder r;
    auto fail = [](int error) {
        TrustedFolder failed;
        failed.error = error;
        return failed;
    };
    auto untrusted = [](std::string culprit) {
        TrustedFolder u;
        u.status = TrustedFolder::Status::Untrusted;
        u.culprit = std::move(culprit);
        return u;
    };
    if (path.empty() || path[0] != '/') return fail(EINVAL);

    const std::vector<std::string> bases = SystemAncestorBases();
    const int walk = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    std::vector<std::string> reached; // the names from "/" to the current folder
    UniqueFd cur(::open("/", walk));
    if (!cur.Valid()) return fail(errno);
    // Checks the current folder as one on the way; false: reached is the culprit.
    auto passable = [&](int& error) {
        struct stat st {};
        if (::fstat(cur.Get(), &st) != 0) {
            error = errno;
            return true;
        }
        error = 0;
        const std::string here = Joined(reached);
        return AboveABase(here, bases) || AncestorTrusted(st);
    };
    int error = 0;
    if (!passable(error)) return untrusted("/");
    if (error) return fail(error);

    const std::vector<std::string> first = Names(path);
    std::deque<std::string> names(first.begin(), first.end());
    int links = 0;
    while (!names.empty()) {
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == "..") {
            UniqueFd up(::openat(cur.Get(), "..", walk));
            if (!up.Valid()) return fail(errno);
            cur = std::move(up);
            if (!reached.empty()) reached.pop_back();
        } else {
            struct stat st {};
            if (::fstatat(cur.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno != ENOENT || !create) return fail(errno);
                if (::mkdirat(cur.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
                    return fail(errno);
                if (::fstatat(cur.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                    return fail(errno);
            }
            if (S_ISLNK(st.st_mode)) {
                std::vector<std::string> at = reached;
                at.push_back(name);
                if (!OwnerTrusted(st.st_uid)) return untrusted(Joined(at));
                bool restarted = false;
                if (const int e = FollowLink(cur, name, st, walk, links, names, restarted))
                    return fail(e);
                if (restarted) reached.clear();
                continue;
            }
            if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
            // O_NOFOLLOW: a link put in its place since the look above is not followed.
            UniqueFd next(::openat(cur.Get(), name.c_str(), walk));
            if (!next.Valid()) return fail(errno);
            cur = std::move(next);
            reached.push_back(name);
        }
        if (!passable(error)) return untrusted(Joined(reached));
        if (error) return fail(error);
    }

    struct stat st {};
    if (::fstat(cur.Get(), &st) != 0) return fail(errno);
    const bool trusted = final == FinalFolder::Own
                             ? st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0
                             : AncestorTrusted(st);
    if (!trusted) return untrusted(Joined(reached));
    r.fd.Reset(::openat(cur.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!r.fd.Valid() && final == FinalFolder::Shared && errno == EACCES) r.fd = std::move(cur);
    if (!r.fd.Valid()) return fail(errno);
    r.status = TrustedFolder::Status::Ok;
    return r;
}

} // namespace orvel::os
