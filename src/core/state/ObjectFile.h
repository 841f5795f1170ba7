#pragma once
#include "state/ObjectRecord.h"

#include <string>
#include <vector>

namespace orvel {

// The object file: headerless 48-byte records, six little-endian IEEE-754 doubles each
// (X, Y, Z, VX, VY, VZ), one per object in table order.

enum class FileStatus {
    Ok,
    CannotOpen,     // missing, no permission, a folder, ...
    ReadFailed,     // an I/O error part-way
    TooManyRecords, // more than 32767 records
    NotWritable,    // an existing file the user may not write
    WriteFailed,    // no space, folder missing or read-only, I/O error
    UnsafeLink,     // the path leads through a link another user planted in a shared folder
    FolderMissing,  // the file's folder is not there (error: ENOENT, or why it cannot be made)
};

struct LoadResult {
    FileStatus status = FileStatus::Ok;
    std::vector<ObjectRecord> objects; // at least one element when status is Ok
    int error = 0;                     // errno of the failing call, if any
};

// Reads every record. An empty file gives one object at rest at the origin; a final record
// shorter than 48 bytes keeps the bytes present, the rest zero.
LoadResult LoadObjectFile(const std::string& path);

struct SaveResult {
    FileStatus status = FileStatus::Ok;
    int error = 0;
};

// Writes objects[0..count) as the whole new content of path. The file is replaced
// atomically (temporary file in the same folder, synced, renamed over the target), so an
// interrupted save leaves the old file or the new one, never a mixture. An existing file
// keeps its permissions; one the user may not write is not replaced. A folder that takes no
// new files gets the content written into the existing file instead (os::ReplaceFileContent).
// Loading and saving follow links only as the kernel's rule for sticky folders would.
SaveResult SaveObjectFile(const std::string& path, const std::vector<ObjectRecord>& objects,
                          int count);

// A short German sentence for a failed load or save, naming the path (cut when very long).
std::string DescribeFileError(FileStatus status, int error, const std::string& path, bool saving);

void EncodeRecord(const ObjectRecord& r, unsigned char out[kRecordSize]);
ObjectRecord DecodeRecord(const unsigned char in[kRecordSize]);

} // namespace orvel
