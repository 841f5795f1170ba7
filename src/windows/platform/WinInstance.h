#pragma once

namespace orvel::win {

// The one instance of the program in the user's session: a named mutex in the session's own
// namespace, held until the process ends.
class SingleInstance {
public:
    enum class Result { Acquired, Held, Failed };
    Result TryAcquire();
    ~SingleInstance();

private:
    void* mutex_ = nullptr;
};

} // namespace orvel::win
