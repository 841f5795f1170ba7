#pragma once
#include <string>

namespace orvel::win {

// The one instance of the program in the user's session: a named mutex in the session's own
// namespace, held until the process ends. Its name carries the user's SID, so that a program
// of another user in the session cannot take it first. A program of the same user still can
// (a mutex, or an object of another kind under the name): where the name is taken and no
// other OrvelBS runs in the session, the lock is Squatted, which the program says instead of
// ending as a second instance would.
class SingleInstance {
public:
    enum class Result { Acquired, Held, Squatted, Failed };
    Result TryAcquire();
    ~SingleInstance();

    static std::wstring LockName(); // L"Local\\OrvelBS-Einzelinstanz-" + the user's SID
    // German: that something else holds the lock, and what the program does then.
    static std::string SquattedText();

private:
    void* mutex_ = nullptr;
};

} // namespace orvel::win
