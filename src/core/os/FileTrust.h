#pragma once
// POSIX only: whether a file, or a folder and the way to it, is one that no other user controls
// (the settings file's check; state/SettingsFileCheck.h says it in words).
#include <cstdint>
#include <optional>
#include <string>

namespace orvel::os {

struct OwnFileCheck {
    enum class Problem {
        None,             // fine, or missing (no file yet)
        FolderUntrusted,  // culprit: a folder or link on the way that another user controls
        FolderUnopenable, // the folder cannot be opened (error)
        NotRegular,       // not a regular file (or no file name at all)
        Unreadable,       // the name cannot be looked up or the link read (error)
        Unopenable,       // the file cannot be opened for reading (error)
        ForeignOwner,     // another user's file
        TooLarge,         // more than the bytes allowed
        ReadOnly,         // to be written, and write-protected
    };
    Problem problem = Problem::None;
    int error = 0;
    std::string culprit;
};

// The file at path: in a folder that no other user controls (os::OpenTrustedFolder), this
// user's own regular file, readable, at most maxBytes; a link there is followed (a few times)
// and its target judged the same way. A missing file or folder is fine. With forWriting,
// missing folders are made (0700) as they are checked and the file must be writable. Every
// check is made on descriptors; the file is opened without blocking, so a FIFO or a device in
// its place cannot hang the program.
OwnFileCheck CheckOwnFile(const std::string& path, bool forWriting, std::int64_t maxBytes);

// The folder or link on the way to folder that another user controls; nothing when none does
// (or the way cannot be looked at).
std::optional<std::string> ForeignControl(const std::string& folder);

} // namespace orvel::os
