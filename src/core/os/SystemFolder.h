#pragma once
#include <string>

namespace orvel::os {

// True when nothing of the user's belongs beside a program in this folder: it is not the
// user's own (not writable, or owned by another account), or it lies in the system's trees.
// POSIX: /usr, /opt, /bin, ..., or the bin/, sbin/ or libexec/ folder of any install prefix
// (root owns /usr/bin and may write there, so ownership and write access alone do not tell an
// installed program from a portable one). Windows: the Windows folder, a Program Files folder.
bool FolderBelongsToSystem(const std::string& folder);

} // namespace orvel::os
