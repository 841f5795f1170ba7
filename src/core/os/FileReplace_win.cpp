#include "os/FileReplace.h"

#include "os/WidePath.h"

#include <cerrno>
#include <cwchar>
#include <memory>
#include <random>
#include <windows.h>
// windows.h first: the security calls need its types.
#include <aclapi.h>

namespace orvel::os {
namespace {

struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h != INVALID_HANDLE_VALUE && h != nullptr) CloseHandle(h);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

Handle Own(HANDLE h) {
    return Handle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

int LastErrno() {
    return ErrnoFromWindows(GetLastError());
}

bool WriteAll(HANDLE file, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        const DWORD chunk = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr)) return false;
        p += written;
        n -= written;
    }
    return true;
}

bool SetLength(HANDLE file, std::uint64_t size) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(size);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

bool Rewind(HANDLE file) {
    LARGE_INTEGER zero{};
    return SetFilePointerEx(file, zero, nullptr, FILE_BEGIN) != 0;
}

std::wstring RandomSuffix() {
    static constexpr wchar_t kChars[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    std::wstring s(6, L'x');
    for (wchar_t& c : s) c = kChars[rng() % (sizeof kChars / sizeof kChars[0] - 1)];
    return s;
}

// The security identifier of this process's user, as the owner a file of its own has.
std::vector<unsigned char> CurrentUser() {
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
    const Handle owned(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) return {};
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    std::vector<unsigned char> out(GetLengthSid(sid));
    CopySid(static_cast<DWORD>(out.size()), out.data(), sid);
    return out;
}

bool OwnedBy(const std::wstring& file, const std::vector<unsigned char>& user) {
    if (user.empty()) return false;
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(file.c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                              nullptr, nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool same = owner && EqualSid(owner, const_cast<unsigned char*>(user.data()));
    LocalFree(descriptor);
    return same;
}

bool ProcessEnded(unsigned long pid) {
    const Handle process = Own(OpenProcess(SYNCHRONIZE, FALSE, pid));
    if (!process) return GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    return WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0;
}

// Removes the temporaries (tempPrefix + process id + "-" + six characters) that ended
// processes of this user left in folder.
void RemoveStaleTemporaries(const std::wstring& folder, const std::wstring& tempPrefix) {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileExW((folder + L"\\" + tempPrefix + L"*").c_str(), FindExInfoBasic,
                                     &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return;
    const std::vector<unsigned char> user = CurrentUser();
    const unsigned long self = GetCurrentProcessId();
    do {
        if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            continue;
        const wchar_t* digits = found.cFileName + tempPrefix.size();
        wchar_t* end = nullptr;
        errno = 0;
        const unsigned long pid = std::wcstoul(digits, &end, 10);
        if (end == digits || errno != 0 || pid == 0 || *end != L'-' || std::wcslen(end + 1) != 6)
            continue;
        if (pid == self || !ProcessEnded(pid)) continue;
        const std::wstring path = folder + L"\\" + found.cFileName;
        if (OwnedBy(path, user)) DeleteFileW(path.c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

// Writes into the existing file itself, for a folder that takes no new names.
ReplaceResult WriteInPlace(const std::wstring& target, std::span<const unsigned char> bytes) {
    const Handle f = Own(CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return {FileOutcome::Failed, LastErrno(), true};
    LARGE_INTEGER old{};
    if (!GetFileSizeEx(f.get(), &old)) return {FileOutcome::Failed, LastErrno(), true};
    // Space for a longer content first, so that a full disk leaves the old content whole.
    if (bytes.size() > static_cast<std::uint64_t>(old.QuadPart) &&
        !SetLength(f.get(), bytes.size()))
        return {FileOutcome::Failed, LastErrno(), true};
    if (!Rewind(f.get()) || !WriteAll(f.get(), bytes.data(), bytes.size()) ||
        !SetLength(f.get(), bytes.size()) || !FlushFileBuffers(f.get()))
        return {FileOutcome::Failed, LastErrno(), true};
    return {FileOutcome::Ok, 0, true};
}

bool FolderRefusesNames(int error) {
    return error == EACCES;
}

// The file that target names once links are followed, or target itself.
std::wstring FinalPath(const std::wstring& target) {
    const Handle f =
        Own(CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return target;
    DWORD size = GetFinalPathNameByHandleW(f.get(), nullptr, 0, VOLUME_NAME_DOS);
    if (size == 0) return target;
    std::wstring final(size, L'\0');
    size = GetFinalPathNameByHandleW(f.get(), final.data(), size, VOLUME_NAME_DOS);
    if (size == 0 || size >= final.size()) return target;
    final.resize(size);
    return final;
}

} // namespace

ReadResult ReadFileContent(const std::string& path, std::uint64_t maxBytes) {
    ReadResult r;
    const std::wstring target = ToSystemPath(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        r.error = LastErrno();
        return r;
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
        r.outcome = FileOutcome::NotRegular;
        r.error = EISDIR;
        return r;
    }
    const Handle f = Own(CreateFileW(target.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) {
        r.error = LastErrno();
        return r;
    }
    if (GetFileType(f.get()) != FILE_TYPE_DISK) { // a pipe or a device
        r.outcome = FileOutcome::NotRegular;
        r.error = EINVAL;
        return r;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(f.get(), &size)) {
        r.error = LastErrno();
        return r;
    }
    if (static_cast<std::uint64_t>(size.QuadPart) > maxBytes) {
        r.outcome = FileOutcome::TooLarge;
        return r;
    }
    r.bytes.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t got = 0;
    while (got < r.bytes.size()) {
        const std::size_t left = r.bytes.size() - got;
        DWORD n = 0;
        if (!ReadFile(f.get(), r.bytes.data() + got,
                      left > (1u << 30) ? (1u << 30) : static_cast<DWORD>(left), &n, nullptr)) {
            r.outcome = FileOutcome::ReadFailed;
            r.error = LastErrno();
            r.bytes.clear();
            return r;
        }
        if (n == 0) break; // the file shrank meanwhile
        got += n;
    }
    r.bytes.resize(got);
    r.outcome = FileOutcome::Ok;
    return r;
}

ReplaceResult ReplaceFileContent(const std::string& path, std::span<const unsigned char> bytes,
                                 const std::string& tempPrefix) {
    std::wstring target = ToSystemPath(path);
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return {FileOutcome::Failed, ErrnoFromWindows(error)};
    } else {
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FileOutcome::NotRegular, EISDIR};
        if (attributes & FILE_ATTRIBUTE_READONLY) return {FileOutcome::NotWritable, EACCES};
        target = FinalPath(target);
        const Handle probe = Own(CreateFileW(
            target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!probe) {
            const DWORD error = GetLastError();
            if (error == ERROR_ACCESS_DENIED) return {FileOutcome::NotWritable, EACCES};
            return {FileOutcome::Failed, ErrnoFromWindows(error)};
        }
        if (GetFileType(probe.get()) != FILE_TYPE_DISK) return {FileOutcome::NotRegular, EINVAL};
    }

    const std::wstring folder = ParentOf(target);
    const std::wstring prefix = Widen(tempPrefix);
    RemoveStaleTemporaries(folder, prefix);
    std::wstring tmp;
    Handle f;
    DWORD error = 0;
    for (int attempt = 0; attempt < 100 && !f; ++attempt) {
        tmp = folder + L"\\" + prefix + std::to_wstring(GetCurrentProcessId()) + L"-" +
              RandomSuffix();
        f = Own(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
        error = f ? 0 : GetLastError();
        if (!f && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (!f) {
        // The folder takes no new names, though the file may be written: write it in place.
        if (exists && FolderRefusesNames(ErrnoFromWindows(error)))
            return WriteInPlace(target, bytes);
        return {FileOutcome::Failed, ErrnoFromWindows(error)};
    }
    auto fail = [&](int e) {
        f.reset();
        DeleteFileW(tmp.c_str());
        return ReplaceResult{FileOutcome::Failed, e};
    };
    if (!WriteAll(f.get(), bytes.data(), bytes.size())) return fail(LastErrno());
    if (!FlushFileBuffers(f.get())) return fail(LastErrno());
    f.reset();

    // An existing file is replaced keeping its security descriptor and attributes; a new one
    // takes the name. Both write through, so the new name is on the disk when this returns.
    const BOOL moved = exists ? ReplaceFileW(target.c_str(), tmp.c_str(), nullptr,
                                             REPLACEFILE_WRITE_THROUGH, nullptr, nullptr)
                              : MoveFileExW(tmp.c_str(), target.c_str(),
                                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!moved) {
        const int e = LastErrno();
        DeleteFileW(tmp.c_str());
        // No right to remove or rename the old file, though it may be written.
        if (exists && FolderRefusesNames(e)) return WriteInPlace(target, bytes);
        return {FileOutcome::Failed, e};
    }
    return {};
}

int MissingFolderCause(const std::string& path) {
    std::wstring folder = ParentOf(ToSystemPath(path));
    std::wstring child; // the first missing folder below an existing one
    while (GetFileAttributesW(folder.c_str()) == INVALID_FILE_ATTRIBUTES) {
        const std::wstring up = ParentOf(folder);
        if (up.size() >= folder.size() || up.size() <= 4) return ENOENT;
        child = folder;
        folder = up;
    }
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
    if (child.empty()) return ENOENT;
    // Whether the folder takes a new one is known only by trying; the trial is removed at once.
    if (!CreateDirectoryW(child.c_str(), nullptr)) {
        const int e = LastErrno();
        return e == EEXIST ? ENOENT : e;
    }
    RemoveDirectoryW(child.c_str());
    return ENOENT;
}

} // namespace orvel::os
