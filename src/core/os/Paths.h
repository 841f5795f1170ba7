#pragma once
#include <string>
#include <string_view>

namespace orvel::os {

// Paths as the system spells them, in UTF-8.

// Names a file without reference to the working folder ("/..." here; "C:\...", "\\server\..."
// on Windows).
bool IsAbsolutePath(std::string_view path);

// The last name of path: what follows its last separator ("/"; on Windows "\" as well).
std::string FileNameOf(const std::string& path);

// name in folder, with one separator between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// Makes folder and the folders above it that are missing; on POSIX systems only where no other
// user controls the way to them (os::OpenTrustedFolder). A folder that cannot be made is not
// reported here.
void MakeFolders(const std::string& folder);

} // namespace orvel::os
