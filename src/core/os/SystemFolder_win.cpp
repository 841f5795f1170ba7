/*
 * Compares the folder's text with the Windows folder and the program folders first, and only when
 * none matches asks the disk who owns it and whether a file can be created in it. The first test
 * that says system ends the check, so the probe file is tried only in a folder that passed the
 * others. An owner that cannot be read settles nothing and leaves the answer to the probe.
 */
#include "os/SystemFolder.h"

#include "os/WidePath.h"

#include <windows.h>

#include <aclapi.h>

#include <vector>

namespace orvel::os {
namespace {

// Stops at three characters so that a drive root keeps its separator: "C:\Windows\" becomes
// "C:\Windows", but "C:\" stays.
std::wstring WithoutTrailingSeparators(std::wstring p) {
    while (p.size() > 3 && (p.back() == L'\\' || p.back() == L'/')) p.pop_back();
    return p;
}

// Whether folder is root or lies below it, letters compared without case, "/" as "\".
bool IsWithin(std::wstring folder, std::wstring root) {
    root = WithoutTrailingSeparators(std::move(root));
    // A variable that is not set arrives as an empty root, which must match nothing; root.back()
    // below also needs a character.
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
    // This call only reports the size needed; a size still 0 makes ok false below.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> info(size);
    const bool ok = size && GetTokenInformation(token, TokenUser, info.data(), size, &size);
    CloseHandle(token);
    if (!ok) return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
    // The SID lies inside info, so it is copied out before info goes.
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
    // owner points into sd, so the comparison has to come before this.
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

bool FolderBelongsToSystem(const std::string& folderUtf8) {
    const std::wstring folder = Widen(folderUtf8);
    wchar_t windows[MAX_PATH] = {};
    if (GetSystemWindowsDirectoryW(windows, MAX_PATH) && IsWithin(folder, windows)) return true;
    for (const wchar_t* var : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})
        if (IsWithin(folder, EnvironmentVariable(var))) return true;
    return !OwnedByUser(folder) || !MayWriteIn(folder);
}

} // namespace orvel::os
