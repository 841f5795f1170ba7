#pragma once
#include "os/SafePath.h"

#include <string>

namespace orvel {

// Held for the process's life; a second process of the program fails to take it. The lock is
// an flock on a file, so the kernel frees it when its holder ends, however it ends.
//
// Every process of the user must find the same lock, whichever variables a host passes on:
// the runtime folder $XDG_RUNTIME_DIR where it is set and trusted; where it is not set, the
// session folder /run/user/UID when that exists and is trusted (a host that starts copies
// without the variable still meets the others there); else the cache folder's "OrvelBS"
// (made 0700).
// Trusted: no other user controls any folder on the way (os::OpenTrustedFolder); the lock is
// then made through the descriptor of the folder that was checked.
class SingleInstance {
public:
    enum class Result {
        Acquired,
        Held,   // a live process of this user holds it
        Failed, // no lock can be made: see Failure()
    };
    // What the holder does, for a copy that finds the lock held.
    enum class Role {
        Unknown,
        Dialog,  // a settings or password dialog: it draws nothing and takes no window
        Screens, // the saver on its own full-screen windows: it takes no window
        Host,    // the saver in a host's window: it takes the others' windows
    };

    explicit SingleInstance(std::string sessionFolder = DefaultSessionFolder());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Result TryAcquire();
    // Tries again until the lock is free or the time is up (a previous copy still saving).
    Result AcquireWithin(int milliseconds);
    void SetRole(Role role); // the holder says what it does
    // When Held: what the holder said (Unknown before it did, and where the holder is no
    // OrvelBS, whose word counts for nothing).
    Role HolderRole() const;
    // When Held: whether the process that holds the lock runs OrvelBS (this program's file, or
    // one named so), as the kernel's list of locks tells. False where it runs another program
    // (a lock taken by hand, or by something that squats the name): the program then says so
    // with HolderText() instead of ending as if a saver ran. True where the list does not tell.
    bool HolderIsOrvelBS() const;
    // A German sentence naming the holder that is no OrvelBS.
    std::string HolderText() const;

    const std::string& Failure() const { return failure_; } // German, why no lock can be made
    const std::string& Folder() const { return folder_; }   // where the lock lives

    static std::string DefaultSessionFolder(); // /run/user/UID

private:
    bool FindFolder();
    std::string session_;
    os::UniqueFd folderFd_;
    os::UniqueFd lockFd_;
    bool held_ = false;
    std::string folder_;
    std::string failure_;
};

} // namespace orvel
