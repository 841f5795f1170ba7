#include "os/SaveTarget.h"

#include "os/FileReplace.h"
#include "os/Paths.h"
#include "os/WidePath.h"

#include <cerrno>
#include <windows.h>

namespace orvel::os {
namespace {

// Whether a new file can be made in folder: only trying tells (the access lists decide, or
// under Wine the POSIX modes); the trial file goes when its handle closes.
int FolderTakesFiles(const std::wstring& folder) {
    const std::wstring probe =
        folder + L"\\.OrvelBS-probe-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS ? 0 : ErrnoFromWindows(error);
    }
    CloseHandle(h);
    return 0;
}

} // namespace

SaveTargetCheck CheckSaveTarget(const std::string& path, bool defaultPlace) {
    using P = SaveTargetCheck::Problem;
    const std::wstring target = ToSystemPath(path);
    const std::wstring folder = ParentOf(target);
    // The default place is below the user's own profile, which the system keeps to the user.
    if (defaultPlace) {
        MakeFolders(Narrow(folder));
        const DWORD attributes = GetFileAttributesW(folder.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return {P::FolderCannotBeMade, MissingFolderCause(path), {}};
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {P::FolderUnopenable, ENOTDIR, {}};
    }
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_NOT_FOUND) return {P::PathFailed, ErrnoFromWindows(error), {}};
        const DWORD up = GetFileAttributesW(folder.c_str());
        if (up == INVALID_FILE_ATTRIBUTES) return {P::PathFailed, ENOENT, {}};
        if (!(up & FILE_ATTRIBUTE_DIRECTORY)) return {P::PathFailed, ENOTDIR, {}};
        if (const int e = FolderTakesFiles(folder)) return {P::NotWritable, e, {}};
        return {};
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {P::NotRegular, EISDIR, {}};
    const HANDLE h = CreateFileW(target.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
            (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND))
            return {P::DanglingLink, 0, {}};
        return {P::NotWritable, ErrnoFromWindows(error), {}};
    }
    const DWORD type = GetFileType(h);
    CloseHandle(h);
    if (type != FILE_TYPE_DISK) return {P::NotRegular, EINVAL, {}};
    if (attributes & FILE_ATTRIBUTE_READONLY) return {P::NotWritable, EACCES, {}};
    return {};
}

} // namespace orvel::os
