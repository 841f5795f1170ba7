#pragma once
#include <string>

namespace orvel::os {

// Whether path names an existing regular file (links followed); long paths included.
bool FileExists(const std::string& path);

// Deletes the file at path without forcing: a file without write permission stays (also for
// root, and where the folder alone would allow removing it). False when it was not deleted.
bool RemoveFile(const std::string& path);

} // namespace orvel::os
