/*
 * Lets one instance run per user and session by owning a named mutex for the lifetime of the
 * SingleInstance object. When the name is already taken, the process list decides what that means:
 * Held if another copy of the program runs, Squatted if none does.
 */
#include "platform/WinInstance.h"

#include <windows.h>

#include <sddl.h>
#include <tlhelp32.h>

#include <cwchar>
#include <vector>

namespace orvel::win {
namespace {

std::wstring UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
    DWORD size = 0;
    // The first call only asks for the size. The SID read by the second points into buf, so buf
    // must live until the conversion to text is done. On failure the result is empty, and the
    // lock's name then ends at its dash.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buf(size ? size : 1);
    std::wstring out;
    if (GetTokenInformation(token, TokenUser, buf.data(), size, &size)) {
        LPWSTR text = nullptr;
        if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &text)) {
            out = text;
            LocalFree(text);
        }
    }
    CloseHandle(token);
    return out;
}

// Whether another process of this session runs a program of this one's file name.
bool AnotherCopyRuns() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return true; // cannot tell: as before, a second instance
    const wchar_t* slash = std::wcsrchr(path, L'\\');
    const wchar_t* ours = slash ? slash + 1 : path;
    DWORD session = 0;
    ProcessIdToSessionId(GetCurrentProcessId(), &session);
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32W e{};
    e.dwSize = sizeof e;
    bool found = false;
    for (BOOL more = Process32FirstW(snap, &e); more && !found; more = Process32NextW(snap, &e)) {
        if (e.th32ProcessID == GetCurrentProcessId() || _wcsicmp(e.szExeFile, ours) != 0) continue;
        DWORD theirs = 0;
        // A process whose session cannot be read counts as a copy in this session, in line with
        // the other doubtful cases here, which also answer true.
        found = !ProcessIdToSessionId(e.th32ProcessID, &theirs) || theirs == session;
    }
    CloseHandle(snap);
    return found;
}

} // namespace

std::wstring SingleInstance::LockName() {
    return L"Local\\OrvelBS-Einzelinstanz-" + UserSid();
}

std::string SingleInstance::SquattedText() {
    return "Die Sperre von OrvelBS hält ein anderes Programm, kein laufender OrvelBS. "
           "OrvelBS startet nicht; der Bildschirm bleibt ungeschützt.";
}

SingleInstance::Result SingleInstance::TryAcquire() {
    const std::wstring name = LockName();
    HANDLE m = CreateMutexW(nullptr, TRUE, name.c_str());
    // Read at once, before another call can replace it. It matters on success too: CreateMutexW
    // returns a valid handle to an existing mutex and reports that only through this code.
    const DWORD error = GetLastError();
    // ERROR_INVALID_HANDLE: an object of another kind has the name; ERROR_ACCESS_DENIED: one
    // that may not be opened. Neither is a lock that an OrvelBS holds, unless one runs.
    if (!m) {
        if (error != ERROR_ACCESS_DENIED && error != ERROR_INVALID_HANDLE) return Result::Failed;
        return AnotherCopyRuns() ? Result::Held : Result::Squatted;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        // The request for ownership has no effect on an existing mutex, so the handle is closed
        // without a release.
        CloseHandle(m);
        return AnotherCopyRuns() ? Result::Held : Result::Squatted;
    }
    mutex_ = m;
    return Result::Acquired;
}

SingleInstance::~SingleInstance() {
    if (mutex_) {
        // A mutex can be released only by the thread that owns it, so the object must be destroyed
        // on the thread that called TryAcquire.
        ReleaseMutex(mutex_);
        CloseHandle(mutex_);
    }
}

} // namespace orvel::win
