#include "os/WaitLock.h"

#include <condition_variable>
#include <mutex>

namespace orvel::os {

struct WaitLock::Impl {
    std::mutex mutex;
    std::condition_variable conditions[2];
};

WaitLock::WaitLock() : impl_(std::make_unique<Impl>()) {}
WaitLock::~WaitLock() = default;

void WaitLock::lock() {
    impl_->mutex.lock();
}

void WaitLock::unlock() {
    impl_->mutex.unlock();
}

void WaitLock::Wait(int c) {
    std::unique_lock held(impl_->mutex, std::adopt_lock);
    impl_->conditions[c].wait(held);
    held.release(); // held again, by the caller
}

void WaitLock::NotifyAll(int c) {
    impl_->conditions[c].notify_all();
}

void WaitLock::NotifyOne(int c) {
    impl_->conditions[c].notify_one();
}

} // namespace orvel::os
