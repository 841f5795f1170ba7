#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// The lines that copies of the saver exchange over the handoff socket, and what a display
// name means: the two are decided here, without any socket or X connection.

constexpr std::size_t kHandoffMaxLine = 512; // the longest line either side sends

// Cuts a byte stream into lines. Only the bytes just added are searched for a line's end, and
// an unfinished line never holds more than the limit: the first byte past it ends the reading
// for good, so a peer that never ends its line costs neither time nor memory.
class LineReader {
public:
    explicit LineReader(std::size_t maxLine = kHandoffMaxLine) : max_(maxLine) {}
    // Adds bytes; each complete line (without its '\n') is appended to lines. False once a
    // line has grown past the limit; nothing is taken after that.
    bool Feed(std::string_view bytes, std::vector<std::string>& lines);
    bool Overflowed() const { return overflowed_; }
    std::size_t Pending() const { return pending_.size(); }

private:
    std::string pending_;
    std::size_t max_;
    bool overflowed_ = false;
};

// A later copy's request to the owner.
struct HandoffRequest {
    enum class Kind {
        Window,  // "WINDOW <display> <id>": draw into this window too (id 0: the root window)
        Release, // "RELEASE": stop drawing into it
        Unknown, // anything else
    };
    Kind kind = Kind::Unknown;
    std::string display;
    unsigned long window = 0;
};

HandoffRequest ParseHandoffRequest(std::string_view line);
std::string HandoffWindowLine(std::string_view display, unsigned long window);

// An X display name, [protocol/][host]:number[.screen], by what it names.
struct DisplayName {
    std::string host; // lower case; empty for the local connection ("unix" and "" alike)
    unsigned number = 0;
    unsigned screen = 0;
};
std::optional<DisplayName> ParseDisplayName(std::string_view name);

// Whether two display names reach one X server (whatever screen they name): the same number
// on the same machine, where "", "unix", "localhost", the loopback addresses and this
// machine's own name (thisHost) all name the machine itself. Names that do not parse are the
// same server only when they are the same text.
bool SameXServer(std::string_view a, std::string_view b, std::string_view thisHost);

} // namespace orvel
