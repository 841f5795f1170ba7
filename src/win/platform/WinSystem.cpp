#include "platform/WinSystem.h"

#include "os/WidePath.h"

#include <windows.h>

#include <aclapi.h>

#include <memory>
#include <vector>

namespace orvel::win {
namespace {

std::wstring Environment(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        const DWORD n =
            GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0) return {};
        if (n < value.size()) {
            value.resize(n);
            return value;
        }
        value.resize(n);
    }
}

std::wstring WithoutTrailingSeparators(std::wstring p) {
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    return p;
}

// Whether folder is root or lies below it, letters compared without case, "/" as "\".
bool IsWithin(std::wstring folder, std::wstring root) {
    root = WithoutTrailingSeparators(std::move(root));
    if (root.empty()) return false;
    for (auto* s : {&folder, &root})
        for (wchar_t& c : *s)
            if (c == L'/') c = L'\\';
    if (folder.size() < root.size()) return false;
    if (CompareStringOrdinal(folder.c_str(), static_cast<int>(root.size()), root.c_str(),
                             static_cast<int>(root.size()), TRUE) != CSTR_EQUAL)
        return false;
    return folder.size() == root.size() || folder[root.size()] == L'\\' || root.back() == L'\\';
}

// The account this process runs as.
std::vector<BYTE> UserSid() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    const bool ok = size && GetTokenInformation(token, TokenUser, info.data(), size, &size);
    CloseHandle(token);
    if (!ok) return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    std::vector<BYTE> out(GetLengthSid(sid));
    CopySid(static_cast<DWORD>(out.size()), out.data(), sid);
    return out;
}

// False only when the folder's owner can be read and is another account.
bool OwnedByUser(const std::wstring& folder) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    if (GetNamedSecurityInfoW(folder.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &sd) != ERROR_SUCCESS)
        return true; // the write test decides
    std::vector<BYTE> user = UserSid();
    const bool same = user.empty() || !owner || EqualSid(owner, user.data());
    LocalFree(sd);
    return same;
}

// Whether this process may add a file to the folder: tried, with a file that goes again at once.
bool MayWriteIn(const std::wstring& folder) {
    std::wstring probe = folder;
    if (!probe.empty() && probe.back() != L'\\') probe += L'\\';
    probe += L"OrvelBS-" + std::to_wstring(GetCurrentProcessId()) + L".probe";
    const HANDLE h =
        CreateFileW(os::ToSystemPath(os::Narrow(probe)).c_str(), GENERIC_WRITE, 0, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

} // namespace

NumberLocale UserNumberLocale() {
    wchar_t sep[8] = {};
    if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, sep, 8) <= 1) return {"."};
    return {os::Narrow(sep)};
}

bool FolderBelongsToSystem(const std::string& folderUtf8) {
    const std::wstring folder = os::Widen(folderUtf8);
    wchar_t windows[MAX_PATH] = {};
    if (GetSystemWindowsDirectoryW(windows, MAX_PATH) && IsWithin(folder, windows)) return true;
    for (const wchar_t* var : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})
        if (IsWithin(folder, Environment(var))) return true;
    return !OwnedByUser(folder) || !MayWriteIn(folder);
}

std::string ProgramLocation::RunDefaultDataFile() const {
    if (!folder.empty() && !FolderBelongsToSystem(folder)) return folder + "\\" + baseName + ".dat";
    CreateDirectoryW(os::ToSystemPath(dataFolder).c_str(), nullptr);
    return dataFolder + "\\" + baseName + ".dat";
}

ProgramLocation ProgramLocation::OfThisProgram() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2); // cut short: a long path
    }
    ProgramLocation p;
    const std::size_t slash = path.find_last_of(L"\\/");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    p.folder = os::Narrow(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
    const std::size_t dot = name.find_last_of(L'.');
    p.baseName = os::Narrow(dot == std::wstring::npos || dot == 0 ? name : name.substr(0, dot));
    std::wstring local = Environment(L"LOCALAPPDATA");
    if (local.empty()) {
        const std::wstring profile = Environment(L"USERPROFILE");
        if (!profile.empty()) local = profile + L"\\AppData\\Local";
    }
    if (!local.empty()) p.dataFolder = os::Narrow(WithoutTrailingSeparators(local)) + "\\OrvelBS";
    return p;
}

bool FileExists(const std::string& path) {
    if (path.empty()) return false;
    const DWORD a = GetFileAttributesW(os::ToSystemPath(path).c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

void Warn(const std::string& text, void* owner) {
    MessageBoxW(static_cast<HWND>(owner), os::Widen(text).c_str(), L"OrvelBS",
                MB_OK | MB_ICONWARNING | MB_TOPMOST | MB_SETFOREGROUND);
}

} // namespace orvel::win
