#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace orvel::os {

// Paths are UTF-8 texts. Errors are errno values on every system (on Windows the system's
// error codes are given as the errno value of the same meaning), so that every failure has the
// program's own German text.

enum class FileOutcome {
    Ok,
    UnsafeLink,  // the path leads through a link that another user planted in a shared folder
    NotRegular,  // a folder, device, ... (error: EISDIR or EINVAL)
    NotWritable, // an existing file that this process may not write
    TooLarge,    // longer than the reader's limit; nothing was read
    ReadFailed,  // opened, but reading failed part-way (error holds the errno)
    Failed,      // error holds the errno
};

struct ReadResult {
    FileOutcome outcome = FileOutcome::Failed;
    int error = 0;
    std::vector<unsigned char> bytes; // the whole content when outcome is Ok
};

// Reads the whole regular file at path, if it holds at most maxBytes. A FIFO or a device named
// as the file is refused without waiting on it. A file that shrinks while it is read gives what
// was there.
ReadResult ReadFileContent(const std::string& path, std::uint64_t maxBytes);

struct ReplaceResult {
    FileOutcome outcome = FileOutcome::Ok;
    int error = 0;
    bool inPlace = false; // written into the existing file instead of replacing it
};

// Makes bytes the whole content of the file at path. On POSIX systems the path is resolved
// once (ResolvePath) and every later step works relative to the descriptor of its folder; on
// Windows a link is followed to the file it names, and that file is replaced.
//
// The file is replaced atomically: a temporary file named tempPrefix + process id + "-" + six
// characters is written in the same folder, synced and renamed over the name, so an interrupted
// save leaves the old file or the new one. The new file keeps the old one's permissions, and
// its owner and group where this process may give them (on Windows its security descriptor and
// attributes). Temporaries that ended processes of this user left are cleared first.
//
// Where the folder may not be written but the file may (or a sticky folder keeps the file of
// another user from being replaced), the file is written in place instead: not atomic, but
// the only way such a user can save at all. Space for a longer content is reserved first, so
// a full disk still leaves the old content whole.
ReplaceResult ReplaceFileContent(const std::string& path, std::span<const unsigned char> bytes,
                                 const std::string& tempPrefix);

// Why the folder of path is missing and cannot simply be made: the errno (EACCES, EROFS) that
// the nearest existing folder above it gives for adding a name, or ENOENT when it would take
// one.
int MissingFolderCause(const std::string& path);

} // namespace orvel::os
