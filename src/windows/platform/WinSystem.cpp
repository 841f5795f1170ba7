/*
 * Wraps the Win32 calls for the user's decimal separator, the program's own location and a warning
 * box, converting between the system's wide strings and narrow ones.
 */
#include "platform/WinSystem.h"

#include "os/WidePath.h"

#include <windows.h>

namespace orvel::win {
namespace {

std::wstring WithoutTrailingSeparators(std::wstring p) {
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    return p;
}

} // namespace

NumberLocale UserNumberLocale() {
    wchar_t sep[8] = {};
    // The count includes the closing null: 0 is a failure, 1 an empty separator, and both fall
    // back to a point.
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8) <= 1) return {"."};
    return {os::Narrow(sep)};
}

ProgramPlace ThisProgramPlace() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        // A path cut short returns the full buffer size, so only a smaller n is complete; a
        // failure returns 0 and leaves the path empty.
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2); // cut short: a long path
    }
    ProgramPlace p;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    p.folder = os::Narrow(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
    const std::size_t dot = name.find_last_of(L'.');
    // Only the last extension goes: a.b.exe gives a.b, while .exe stays whole.
    p.baseName = os::Narrow(dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot));
    std::wstring local = os::EnvironmentVariable(L"LOCALAPPDATA");
    if (local.empty()) {
        const std::wstring profile = os::EnvironmentVariable(L"USERPROFILE");
        if (!profile.empty()) local = profile + L"\\AppData\\Local";
    }
    if (!local.empty()) p.dataFolder = os::Narrow(WithoutTrailingSeparators(local)) + "\\OrvelBS";
    return p;
}

void Warn(const std::string& text, void* owner) {
    MessageBoxW(static_cast<HWND>(owner), os::Widen(text).c_str(), L"OrvelBS",
                MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
}

} // namespace orvel::win
