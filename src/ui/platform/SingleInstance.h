#pragma once
#include <memory>

class QLockFile;

namespace orvel {

// Held for the process's life; a second process of the program fails to take it. A lock
// left by a killed process is recovered.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    bool TryAcquire();

private:
    std::unique_ptr<QLockFile> lock_;
};

} // namespace orvel
