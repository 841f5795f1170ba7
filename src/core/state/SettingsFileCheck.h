#pragma once
#include <cstdint>
#include <string>

namespace orvel {

// The settings file holds the password's hash, so what cannot be trusted or read is never
// taken as "no settings" (that would switch the password off): the file is read only where
// nobody but this user can change it, and only when it is what it should be.
//
// It is fine when it lies in a folder that no other user controls, is this user's own regular
// file, readable, and at most kMaxSettingsFile bytes (os::CheckOwnFile); a missing file (or
// folder) is fine: there are no settings yet. With forWriting, missing folders are made.
// POSIX only: on Windows the settings live in the user's registry.
inline constexpr std::int64_t kMaxSettingsFile = 1 << 20;

// "" when the file may be used; else a German sentence that says what is wrong.
std::string SettingsFileProblem(const std::string& path, bool forWriting);

// The home folder that the environment names ("" when none), before anything is written below
// it (by the program or the libraries it starts, such as the desktop's message bus): "" when
// no other user controls it; else a German sentence. Run with another user's home (as root
// with the user's environment), the program would leave files of its own there.
std::string HomeFolderProblem(const std::string& home);

} // namespace orvel
