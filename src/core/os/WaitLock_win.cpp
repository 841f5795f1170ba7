#include "os/WaitLock.h"

#include <windows.h>

namespace orvel::os {

struct WaitLock::Impl {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE conditions[2] = {CONDITION_VARIABLE_INIT, CONDITION_VARIABLE_INIT};
};

WaitLock::WaitLock() : impl_(std::make_unique<Impl>()) {}
WaitLock::~WaitLock() = default;

void WaitLock::lock() {
    AcquireSRWLockExclusive(&impl_->lock);
}

void WaitLock::unlock() {
    ReleaseSRWLockExclusive(&impl_->lock);
}

void WaitLock::Wait(int c) {
    SleepConditionVariableSRW(&impl_->conditions[c], &impl_->lock, INFINITE, 0);
}

void WaitLock::NotifyAll(int c) {
    WakeAllConditionVariable(&impl_->conditions[c]);
}

void WaitLock::NotifyOne(int c) {
    WakeConditionVariable(&impl_->conditions[c]);
}

} // namespace orvel::os
