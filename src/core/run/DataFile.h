#pragma once
#include <string>

namespace orvel {

// A "Datei" that is not an absolute path names a file in the per-user data folder (made when
// missing), never one in whatever folder the program happened to be started from. Absolute
// paths, the empty text, and every path when dataFolder is empty stay as they are.
std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder);

} // namespace orvel
