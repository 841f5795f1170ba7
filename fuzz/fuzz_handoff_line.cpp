// Arbitrary bytes, in arbitrary pieces, through the handoff socket's line reader and the
// reading of each line: lines never exceed the limit, together they are the input read so
// far, a line past the limit stops the reading, and the display comparison is symmetric.
#include "run/HandoffProtocol.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace orvel;

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "property violated: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const std::size_t limit = in.ConsumeIntegralInRange<std::size_t>(1, 2 * kHandoffMaxLine);
    LineReader reader(limit);
    std::string fed, joined;
    std::vector<std::string> lines;
    bool open = true;
    while (in.remaining_bytes() > 0) {
        const std::string piece = in.ConsumeRandomLengthString(4 * kHandoffMaxLine);
        const std::size_t before = lines.size();
        const bool ok = reader.Feed(piece, lines);
        Check(open || (!ok && lines.size() == before), "the reader took bytes after its end");
        if (open) fed += piece;
        open = ok;
        Check(reader.Pending() <= limit, "an unfinished line above the limit");
        for (std::size_t i = before; i < lines.size(); ++i) {
            Check(lines[i].size() <= limit, "a line above the limit");
            Check(lines[i].find('\n') == std::string::npos, "a line with a line end in it");
            joined += lines[i] + "\n";
        }
    }
    // Every line given is the input's, in order; what is left unfinished follows.
    Check(fed.compare(0, joined.size(), joined) == 0, "lines that are not the input's");
    if (!reader.Overflowed())
        Check(fed.size() - joined.size() == reader.Pending(), "bytes lost between lines");

    for (const std::string& line : lines) {
        const HandoffRequest r = ParseHandoffRequest(line);
        if (r.kind != HandoffRequest::Kind::Window) continue;
        const HandoffRequest back = ParseHandoffRequest(HandoffWindowLine(r.display, r.window));
        Check(back.kind == r.kind && back.display == r.display && back.window == r.window,
              "a window line that does not read back");
        Check(SameXServer(r.display, r.display, "h") == !r.display.empty(),
              "a display that is not its own server");
        if (!lines.empty())
            Check(SameXServer(r.display, lines.front(), "h") ==
                      SameXServer(lines.front(), r.display, "h"),
                  "a display comparison that is not symmetric");
    }
    return 0;
}
