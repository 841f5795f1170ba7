/*
 * Reads a window id from text: trims blanks, picks the base by prefix, then accumulates digits,
 * giving up at the first bad character.
 */
#include "run/WindowId.h"

#include <cstdint>

namespace orvel {

std::optional<unsigned long> ParseWindowId(std::string_view text) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    int base = 10;
    // A bare "0x" is too short for the prefix, so it stays decimal and fails at the x.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    // "0x1F" gives 1, then 1 * 16 + 15 = 31.
    std::uint64_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // X resource ids are 32-bit values; a longer number is no window.
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so the next multiplication by at most 16 cannot overflow 64
        // bits.
        if (value > 0xffffffffu) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return static_cast<unsigned long>(value);
}

} // namespace orvel
