#include "os/FileReplace.h"

#include "os/SafePath.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::os {
namespace {

bool WriteAll(int fd, const unsigned char* p, std::size_t n, off_t offset) {
    while (n > 0) {
        const ssize_t w = ::pwrite(fd, p, n, offset);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        offset += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

FileOutcome FromResolve(ResolvedPath::Status s) {
    return s == ResolvedPath::Status::UnsafeLink ? FileOutcome::UnsafeLink : FileOutcome::Failed;
}

std::string RandomSuffix() {
    static constexpr char kChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::string s(6, 'x');
    for (char& c : s) c = kChars[rng() % (sizeof kChars - 1)];
    return s;
}

// Writes into the existing file itself, for a folder that takes no new names.
ReplaceResult WriteInPlace(const ResolvedPath& target, std::span<const unsigned char> bytes) {
    // No O_TRUNC: the old content goes only once the new one is written. O_NOFOLLOW: a link
    // put in the file's place since the walk is not followed.
    UniqueFd f(::openat(target.folder.Get(), target.name.c_str(),
                        O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!f.Valid()) return {FileOutcome::Failed, errno, true};
    struct stat st {};
    if (::fstat(f.Get(), &st) != 0) return {FileOutcome::Failed, errno, true};
    if (!S_ISREG(st.st_mode)) return {FileOutcome::NotRegular, EINVAL, true};
    const auto size = static_cast<off_t>(bytes.size());
    if (size > st.st_size) {
        const int rc = ::posix_fallocate(f.Get(), 0, size);
        if (rc != 0 && rc != EOPNOTSUPP && rc != EINVAL) return {FileOutcome::Failed, rc, true};
    }
    if (!WriteAll(f.Get(), bytes.data(), bytes.size(), 0))
        return {FileOutcome::Failed, errno, true};
    if (::ftruncate(f.Get(), size) != 0) return {FileOutcome::Failed, errno, true};
    if (::fsync(f.Get()) != 0) return {FileOutcome::Failed, errno, true};
    const int fd = f.Release();
    if (::close(fd) != 0) return {FileOutcome::Failed, errno, true};
    return {FileOutcome::Ok, 0, true};
}

bool FolderRefusesNames(int error) {
    return error == EACCES || error == EPERM;
}

struct ReadOpen {
    FileOutcome outcome = FileOutcome::Failed;
    int error = 0;
    UniqueFd fd; // open for reading, non-blocking, when outcome is Ok
};

// Opens path for reading through ResolvePath. Non-blocking, so that a FIFO or a device named
// as the file cannot hang the open; the caller checks what it opened.
ReadOpen OpenForReading(const std::string& path) {
    ReadOpen r;
    const ResolvedPath p = ResolvePath(path);
    if (p.status != ResolvedPath::Status::Ok) {
        r.outcome = FromResolve(p.status);
        r.error = p.error;
        return r;
    }
    if (!p.exists) {
        r.error = ENOENT;
        return r;
    }
    r.fd.Reset(
        ::openat(p.folder.Get(), p.name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!r.fd.Valid()) {
        r.error = errno;
        return r;
    }
    r.outcome = FileOutcome::Ok;
    return r;
}

// Removes the temporaries (tempPrefix + process id + "-" + six characters) that processes which
// have ended left in the folder. Files of live processes and of other users stay.
void RemoveStaleTemporaries(int folder, const std::string& tempPrefix) {
    const int copy = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (copy < 0) return;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return;
    }
    while (dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strncmp(name, tempPrefix.c_str(), tempPrefix.size()) != 0) continue;
        const char* digits = name + tempPrefix.size();
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || errno != 0 || pid <= 0 || *end != '-' || std::strlen(end + 1) != 6)
            continue;
        if (pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // alive
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(::dirfd(dir), name, 0);
    }
    ::closedir(dir);
}

} // namespace

ReadResult ReadFileContent(const std::string& path, std::uint64_t maxBytes) {
    ReadResult r;
    ReadOpen f = OpenForReading(path);
    if (f.outcome != FileOutcome::Ok) {
        r.outcome = f.outcome;
        r.error = f.error;
        return r;
    }
    struct stat st {};
    if (::fstat(f.fd.Get(), &st) != 0) {
        r.error = errno;
        return r;
    }
    if (!S_ISREG(st.st_mode)) {
        r.outcome = FileOutcome::NotRegular;
        r.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return r;
    }
    ::fcntl(f.fd.Get(), F_SETFL, ::fcntl(f.fd.Get(), F_GETFL) & ~O_NONBLOCK);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (size > maxBytes) {
        r.outcome = FileOutcome::TooLarge;
        return r;
    }
    r.bytes.resize(size);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(f.fd.Get(), r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            r.outcome = FileOutcome::ReadFailed;
            r.error = errno;
            r.bytes.clear();
            return r;
        }
        if (n == 0) break; // the file shrank meanwhile
        got += static_cast<std::size_t>(n);
    }
    r.bytes.resize(got);
    r.outcome = FileOutcome::Ok;
    return r;
}

ReplaceResult ReplaceFileContent(const std::string& path, std::span<const unsigned char> bytes,
                                 const std::string& tempPrefix) {
    const ResolvedPath target = ResolvePath(path);
    if (target.status != ResolvedPath::Status::Ok)
        return {FromResolve(target.status), target.error};
    const int folder = target.folder.Get();
    const char* name = target.name.c_str();

    if (target.exists) {
        if (!S_ISREG(target.st.st_mode))
            return {FileOutcome::NotRegular, S_ISDIR(target.st.st_mode) ? EISDIR : EINVAL};
        if (::faccessat(folder, name, W_OK, AT_EACCESS) != 0)
            return {FileOutcome::NotWritable, errno};
    }

    RemoveStaleTemporaries(folder, tempPrefix);
    // A new file gets 0666 less the umask, from the kernel; a replacement gets the old modes,
    // set before any byte is written.
    const mode_t createMode = target.exists ? 0600 : 0666;
    std::string tmp;
    UniqueFd f;
    for (int attempt = 0; attempt < 100 && !f.Valid(); ++attempt) {
        tmp = tempPrefix + std::to_string(::getpid()) + "-" + RandomSuffix();
        f.Reset(::openat(folder, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                         createMode));
        if (!f.Valid() && errno != EEXIST) break;
    }
    if (!f.Valid()) {
        const int error = errno;
        // The folder takes no new names (read-only for this user, immutable), though the file
        // may be written: write it in place, as atomic-save libraries fall back to doing.
        if (target.exists && FolderRefusesNames(error)) return WriteInPlace(target, bytes);
        return {FileOutcome::Failed, error};
    }
    auto fail = [&](int error) {
        ::unlinkat(folder, tmp.c_str(), 0);
        return ReplaceResult{FileOutcome::Failed, error};
    };

    if (target.exists) {
        // Keep owner and group where this process may (root, or a group it is in); otherwise the
        // replacement is this user's.
        const bool otherOwner = target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid();
        if (otherOwner && ::fchown(f.Get(), target.st.st_uid, target.st.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly =
                ::fchown(f.Get(), static_cast<uid_t>(-1), target.st.st_gid);
        }
        if (::fchmod(f.Get(), target.st.st_mode & 07777) != 0) return fail(errno);
    }
    if (!WriteAll(f.Get(), bytes.data(), bytes.size(), 0)) return fail(errno);
    if (::fsync(f.Get()) != 0) return fail(errno);
    if (::close(f.Release()) != 0) return fail(errno);
    if (::renameat(folder, tmp.c_str(), folder, name) != 0) {
        const int error = errno;
        ::unlinkat(folder, tmp.c_str(), 0);
        // A sticky folder lets nobody but the owner replace a file, though others may write it.
        if (target.exists && FolderRefusesNames(error)) return WriteInPlace(target, bytes);
        return {FileOutcome::Failed, error};
    }
    ::fsync(folder); // makes the rename itself durable (fails harmlessly on an unlistable folder)
    return {};
}

} // namespace orvel::os
