#include "platform/WinInstance.h"

#include <windows.h>

namespace orvel::win {

SingleInstance::Result SingleInstance::TryAcquire() {
    // "Local\": one per logon session, so another user's saver on the same machine is not ours.
    HANDLE m = CreateMutexW(nullptr, TRUE, L"Local\\OrvelBS-Einzelinstanz");
    const DWORD error = GetLastError();
    if (!m) return error == ERROR_ACCESS_DENIED ? Result::Held : Result::Failed;
    if (error == ERROR_ALREADY_EXISTS) {
        CloseHandle(m);
        return Result::Held;
    }
    mutex_ = m;
    return Result::Acquired;
}

SingleInstance::~SingleInstance() {
    if (mutex_) {
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

} // namespace orvel::win
