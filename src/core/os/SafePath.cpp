#include "os/SafePath.h"

#include <cerrno>
#include <deque>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>
#include <vector>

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

// A folder that nobody but this user (or root) can change.
bool OwnFolder(const struct stat& st, bool last) {
    if (st.st_uid != ::geteuid() && st.st_uid != 0) return false;
    if ((st.st_mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    return !last && (st.st_mode & S_ISVTX) != 0;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The folders below which the walk starts checking: the user's home and runtime folder.
std::vector<struct stat> TrustBases() {
    std::vector<struct stat> bases;
    struct stat st {};
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir && pw->pw_dir[0] == '/')
        if (::stat(pw->pw_dir, &st) == 0 && S_ISDIR(st.st_mode)) bases.push_back(st);
    const std::string run = "/run/user/" + std::to_string(::geteuid());
    if (::stat(run.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) bases.push_back(st);
    return bases;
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
            if (++links > kMaxLinks) return fail(ELOOP);
            std::string target;
            if (!ReadLinkAt(cur.Get(), name, static_cast<std::size_t>(st.st_size), target))
                return fail(errno);
            if (target.empty()) return fail(ENOENT);
            if (target[0] == '/') {
                UniqueFd root(::open("/", walk));
                if (!root.Valid()) return fail(errno);
                cur = std::move(root);
            }
            const std::vector<std::string> more = Names(target);
            names.insert(names.begin(), more.begin(), more.end());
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

TrustedFolder OpenTrustedFolder(const std::string& path, bool create) {
    TrustedFolder r;
    std::string failing; // the first folder so far that fails the rule
    auto fail = [&r, &failing](int error) {
        r.error = error;
        if (error == EPERM) r.untrusted = failing;
        r.fd.Reset();
        return std::move(r);
    };
    if (path.empty()) return fail(ENOENT);
    const std::vector<struct stat> bases = TrustBases();
    const int walk = O_PATH | O_DIRECTORY | O_CLOEXEC;
    const std::vector<std::string> first = Names(path);
    std::deque<std::string> names(first.begin(), first.end());
    UniqueFd cur(::open(path[0] == '/' ? "/" : ".", walk));
    std::string walked = path[0] == '/' ? "/" : ".";
    int links = 0;

    // Every folder the walk stands in; last: the folder asked for.
    auto look = [&](bool last) {
        struct stat st {};
        if (::fstat(cur.Get(), &st) != 0) return errno;
        for (const struct stat& b : bases)
            if (SameFile(st, b)) failing.clear(); // what lies above the home is not ours to judge
        if (failing.empty() && !OwnFolder(st, last)) failing = walked;
        return 0;
    };
    auto join = [](const std::string& folder, const std::string& name) {
        return folder == "/" ? "/" + name : folder + "/" + name;
    };

    if (!cur.Valid()) return fail(errno);
    while (!names.empty()) {
        if (const int e = look(false)) return fail(e);
        const std::string name = std::move(names.front());
        names.pop_front();
        if (name == "..") {
            UniqueFd up(::openat(cur.Get(), "..", walk));
            if (!up.Valid()) return fail(errno);
            cur = std::move(up);
            walked = join(walked, name);
            continue;
        }
        struct stat st {};
        if (::fstatat(cur.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            const int error = errno;
            // Made only below folders that are ours: in any other, the new one could be moved.
            if (error != ENOENT || !create) return fail(error);
            if (!failing.empty()) return fail(EPERM);
            if (::mkdirat(cur.Get(), name.c_str(), 0700) != 0 && errno != EEXIST)
                return fail(errno);
            if (::fstatat(cur.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return fail(errno);
        }
        if (S_ISLNK(st.st_mode)) {
            struct stat folder {};
            if (::fstat(cur.Get(), &folder) != 0) return fail(errno);
            if (!MayFollow(st, folder)) {
                if (failing.empty()) failing = join(walked, name);
                return fail(EPERM);
            }
            if (++links > kMaxLinks) return fail(ELOOP);
            std::string target;
            if (!ReadLinkAt(cur.Get(), name, static_cast<std::size_t>(st.st_size), target))
                return fail(errno);
            if (target.empty()) return fail(ENOENT);
            if (target[0] == '/') {
                UniqueFd root(::open("/", walk));
                if (!root.Valid()) return fail(errno);
                cur = std::move(root);
                walked.assign(1, '/');
            }
            const std::vector<std::string> more = Names(target);
            names.insert(names.begin(), more.begin(), more.end());
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
        UniqueFd next(::openat(cur.Get(), name.c_str(), walk | O_NOFOLLOW));
        if (!next.Valid()) return fail(errno);
        cur = std::move(next);
        walked = join(walked, name);
    }
    if (const int e = look(true)) return fail(e);
    if (!failing.empty()) return fail(EPERM);
    r.fd.Reset(::openat(cur.Get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!r.fd.Valid()) return fail(errno);
    return r;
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

} // namespace orvel::os
