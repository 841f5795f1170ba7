#pragma once
#include <memory>

namespace orvel::os {

// A lock with two conditions to sleep on, for threads that hand work to each other many times
// a second: the system's quickest. On Windows that is its slim lock and condition variables
// (the C++ library's own there go through kernel semaphores, which cost most of a frame's
// time at a few thousand objects on all threads); elsewhere std::mutex and
// std::condition_variable.
class WaitLock {
public:
    WaitLock();
    ~WaitLock();
    WaitLock(const WaitLock&) = delete;
    WaitLock& operator=(const WaitLock&) = delete;

    void lock();
    void unlock();
    // Held by the caller: let go while asleep on condition c (0 or 1), held again on waking.
    // A wake may come without a notify, so the caller checks what it waits for around it.
    void Wait(int c);
    void NotifyAll(int c);
    void NotifyOne(int c);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace orvel::os
