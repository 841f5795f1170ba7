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

// A folder that no other user can change, opened: every folder on the way to it belongs to
// this process's effective user or to root and is writable by nobody else, except root's
// sticky folders such as /tmp (there only an entry's owner may rename or remove it); the
// folder itself belongs to this user and is writable by nobody else. What lies above the
// user's home folder (the one the password database names) and above /run/user/UID is the
// system's and is not looked at. Each folder is checked on the descriptor it was opened by,
// one name at a time, so a folder renamed or swapped meanwhile is never the one checked. A
// symbolic link on the way is followed only when it belongs to this user or to root.
struct TrustedFolder {
    enum class Status {
        Ok,        // fd is the folder, open for reading
        Untrusted, // culprit fails the rule above
        Failed,    // error holds the errno of the failing call (ENOENT: missing, create not set)
    };
    Status status = Status::Failed;
    int error = 0;
    std::string culprit; // the folder or link that another user controls, as reached
    UniqueFd fd;
};

// How the folder at the end of the walk is judged. Own: as above, the user's and writable by
// nobody else (the settings, the lock). Shared: like a folder on the way, so root's folders and
// root's sticky folders pass too (an object file the user chose in /tmp); fd may then be
// open only for lookups, where the folder may be passed through but not listed.
enum class FinalFolder { Own, Shared };

// create: missing folders on the way are made, mode 0700.
TrustedFolder OpenTrustedFolder(const std::string& path, bool create,
                                FinalFolder final = FinalFolder::Own);

} // namespace orvel::os
