#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace orvel {

// Messages quote what the user or the disk handed in (setting values, paths), which may be of
// any length: a quoted text longer than this many characters is cut.
inline constexpr std::size_t kQuoteLimit = 200;

// text cut to at most maxChars characters (UTF-8 code points, never inside one), with "…" in
// place of what is left out, and control characters (NUL, line breaks, ESC, ...) written as
// "\xHH"; shorter texts without them come back unchanged.
std::string ShortenForMessage(std::string_view text, std::size_t maxChars = kQuoteLimit);

// The German sentence for an errno value; a number the program knows no text for is named as
// such (the system's own texts are English).
std::string SystemErrorText(int error);

} // namespace orvel
