#pragma once
#include <string>
#include <string_view>

namespace orvel::win {

// The program's texts are UTF-8; the system's are UTF-16. An unpaired surrogate becomes
// U+FFFD, so every system text has a UTF-8 form.
std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace orvel::win
