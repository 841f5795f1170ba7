#pragma once
#include <string>

namespace orvel {

// A "Datei" that is not an absolute path names a file in the per-user data folder (made when
// missing, where no other user controls the way to it), never one in whatever folder the program
// happened to be started from. Absolute paths, the empty text, and every path when dataFolder is
// empty stay as they are.
std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder);

// Why the run could never save its table in the file at path, found before the run starts
// rather than after it: "" when a save can work; else a German sentence. A path that exists
// is a regular file (through links this process may follow) or refused: a FIFO, a device, a
// folder, a link loop, a link that leads nowhere, an empty path, a folder that cannot be
// looked into or written. In the default place (defaultPlace), the folder is also one that no
// other user controls (os::OpenTrustedFolder), made when missing.
std::string SaveTargetProblem(const std::string& path, bool defaultPlace);

} // namespace orvel
