#pragma once
// Windows only: the program's UTF-8 texts and the system's UTF-16 ones.
#include <string>
#include <string_view>

namespace orvel::os {

std::wstring Widen(std::string_view utf8);   // invalid sequences become U+FFFD
std::string Narrow(std::wstring_view utf16); // lone surrogates become U+FFFD

// path as the file calls take it whatever its length: made absolute against the working
// folder, '/' turned into '\', and given the "\\?\" (or "\\?\UNC\") prefix that lifts the
// 260-character limit. A path that already has the prefix is taken as it is.
std::wstring ToSystemPath(std::string_view path);

// The folder part of a path made by ToSystemPath (everything before the last '\').
std::wstring ParentOf(const std::wstring& systemPath);

// The errno value of the same meaning as a Windows error code (EIO for one without).
int ErrnoFromWindows(unsigned long error);

// The variable's value from the process's environment; "" when it is not set.
std::wstring EnvironmentVariable(const wchar_t* name);

} // namespace orvel::os
