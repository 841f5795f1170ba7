#pragma once
#include <string>
#include <sys/stat.h>

namespace orvel::os {

// A file descriptor that closes itself.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& o) noexcept : fd_(o.Release()) {}
    UniqueFd& operator=(UniqueFd&& o) noexcept {
        if (this != &o) Reset(o.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return fd_; }
    bool Valid() const { return fd_ >= 0; }
    int Release() {
        const int f = fd_;
        fd_ = -1;
        return f;
    }
    void Reset(int fd = -1);

private:
    int fd_ = -1;
};

// A path walked once, one name at a time, from "/" (or the working folder for a relative
// path). Every name is looked up relative to a descriptor of the folder before it, so the
// result holds for as long as the descriptor is kept, whatever is renamed meanwhile, and no
// length limit of whole paths applies.
//
// A symbolic link is followed only where the kernel's protection of sticky folders would follow
// it: the folder holding it is not both sticky and writable by everyone, or the link belongs to
// this process's effective user or to the folder's owner. That holds for root too, so a link
// that someone else planted in a shared folder like /tmp never redirects a file of ours.
struct ResolvedPath {
    enum class Status {
        Ok,         // folder and name are set
        UnsafeLink, // a link the rule above does not follow; nothing was opened through it
        Failed,     // error holds the errno of the failing call
    };
    Status status = Status::Failed;
    int error = 0;
    UniqueFd folder;  // the folder that holds the final name (readable when it may be listed)
    std::string name; // the final name in it; not a link, though it may not exist
    bool exists = false;
    struct stat st {}; // of the final name, when it exists (not following links)
};

ResolvedPath ResolvePath(const std::string& path);

// Why the folder of path is missing and cannot simply be made: the errno (EACCES, EROFS) that
// the nearest existing folder above it gives for adding a name, or ENOENT when it would take
// one.
int MissingFolderCause(const std::string& path);

// A folder to keep this user's own files in (settings, the object file, the lock): the folder
// and every folder the walk to it passes belong to this process's effective user or to root,
// and nobody else may write in them, so nobody else can put, remove or rename anything on the
// way. A folder that others may write is passed only above the last one where it is sticky,
// since then only the owner of the next folder (checked in turn) can move that one. The
// folders above the user's home (from the password database) and above /run/user/UID are not
// looked at. Every check is made on the descriptor that the walk holds, not on a name.
struct TrustedFolder {
    int error = 0;         // 0: fd is the folder; EPERM: see untrusted; else the errno
    std::string untrusted; // with EPERM: the folder that fails the rule, as walked
    UniqueFd fd;           // the folder, open for reading
};

// create: missing folders are made (0700) on the way, each checked like the others.
TrustedFolder OpenTrustedFolder(const std::string& path, bool create);

} // namespace orvel::os
