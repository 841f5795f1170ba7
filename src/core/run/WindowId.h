#pragma once
#include <optional>
#include <string_view>

namespace orvel {

// An X window id as hosts pass it (XSCREENSAVER_WINDOW, -window-id): "0x" and hex digits, or
// decimal digits; surrounding blanks are allowed, anything else (and 0) is no window.
std::optional<unsigned long> ParseWindowId(std::string_view text);

} // namespace orvel
