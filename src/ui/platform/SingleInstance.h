#pragma once
#include <memory>
#include <string>

class QLockFile;

namespace orvel {

// Held for the process's life; a second process of the program fails to take it. A lock
// left by a killed process is recovered.
//
// The lock lives in the user's runtime folder ($XDG_RUNTIME_DIR) when that is a folder of
// the user's own that nobody else may write; otherwise in a private folder of the user's
// (the cache folder's "OrvelBS", mode 0700), never in a shared one, where another user could
// hold it for them.
class SingleInstance {
public:
    enum class Result {
        Acquired,
        Held,   // a live process of this user holds it
        Failed, // no lock can be made: see Failure()
    };

    SingleInstance();
    ~SingleInstance();
    Result TryAcquire();
    // Tries again until the lock is free or the time is up (a previous copy still saving).
    Result AcquireWithin(int milliseconds);

    const std::string& Failure() const { return failure_; } // German, why no lock can be made
    const std::string& Folder() const { return folder_; }   // where the lock lives, 0700

private:
    bool FindFolder();
    std::unique_ptr<QLockFile> lock_;
    std::string folder_;
    std::string failure_;
};

} // namespace orvel
