#pragma once
#include "os/SafePath.h"

#include <span>
#include <string>

namespace orvel::os {

enum class FileOutcome {
    Ok,
    UnsafeLink,  // the path leads through a link that another user planted in a shared folder
    NotRegular,  // a folder, device, ... (error: EISDIR or EINVAL)
    NotWritable, // an existing file that this process may not write
    Failed,      // error holds the errno
};

struct ReadOpen {
    FileOutcome outcome = FileOutcome::Failed;
    int error = 0;
    UniqueFd fd; // open for reading, non-blocking, when outcome is Ok
};

// Opens path for reading through ResolvePath. Non-blocking, so that a FIFO or a device named
// as the file cannot hang the open; the caller checks what it opened.
ReadOpen OpenForReading(const std::string& path);

struct ReplaceResult {
    FileOutcome outcome = FileOutcome::Ok;
    int error = 0;
    bool inPlace = false; // written into the existing file instead of replacing it
};

// Makes bytes the whole content of the file at path, which is resolved once (ResolvePath);
// every later step works relative to the descriptor of its folder.
//
// The file is replaced atomically: a temporary file named tempPrefix + process id + "-" + six
// characters is written in the same folder, synced and renamed over the name, so an interrupted
// save leaves the old file or the new one. The new file keeps the old one's permissions, and
// its owner and group where this process may give them. Temporaries of ended processes are
// cleared first.
//
// Where the folder may not be written but the file may (or a sticky folder keeps the file of
// another user from being replaced), the file is written in place instead: not atomic, but
// the only way such a user can save at all. Space for a longer content is reserved first, so
// a full disk still leaves the old content whole.
ReplaceResult ReplaceFileContent(const std::string& path, std::span<const unsigned char> bytes,
                                 const std::string& tempPrefix);

// Removes the temporaries (tempPrefix + process id + "-" + six characters) that processes which
// have ended left in the folder. Files of live processes and of other users stay.
void RemoveStaleTemporaries(int folder, const std::string& tempPrefix);

} // namespace orvel::os
