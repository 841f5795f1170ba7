// The handoff's lines and what display names mean.
#include "run/HandoffProtocol.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace orvel;

namespace {

TEST(DisplayNames, SameServerOrNot) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The screen number plays no part in the answer, and the local spellings of one number count
    // as one server. Equal text is not enough: two empty names are not the same, yet ":x" matches
    // itself although its number cannot be read.
    const Case cases[] = {
        {":201", ":201.0", true},   // a settings tool's preview and the daemon's copy
        {":202.0", ":202.1", true}, // two screens of one server
        {"unix:5", ":5", true},
        {"unix/:5.0", ":5", true},
        {"localhost:5", ":5.0", true},
        {"127.0.0.1:5", "unix:5", true},
        {"[::1]:5", ":5", true},
        {"::1:5", ":5", true},
        {"werkbank:5", ":5", true}, // the machine's own name
        {"WERKBANK:5", "tcp/werkbank:5.2", true},
        {":201", ":202", false},
        {":5", "anderswo:5", false},
        {"anderswo:5", "anderswo:5.1", true},
        {"anderswo:5", "woanders:5", false},
        {"anderswo::5", ":5", false}, // DECnet
        {"", "", false},
        {":5", "", false},
        {":x", ":x", true}, // not understood, but the same name
        {":x", ":5", false},
        {":5.", ":5", false},
        {"ftp/:5", ":5", false},
    };
    // Each pair is checked in both orders, because the answer must not depend on which name comes
    // first.
    for (const Case& c : cases) {
        EXPECT_EQ(SameXServer(c.a, c.b, "werkbank"), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(SameXServer(c.b, c.a, "werkbank"), c.same) << c.b << " / " << c.a;
    }
}

TEST(DisplayNames, Parts) {
    const auto d = ParseDisplayName("tcp/Host.Example:12.3");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->host, "host.example");
    EXPECT_EQ(d->number, 12u);
    EXPECT_EQ(d->screen, 3u);
    // A usable name needs a colon with a number straight after it, and a screen part, if there is
    // one, must be a number too. 99999999999 is refused instead of being wrapped into a smaller
    // display number.
    for (const char* bad : {"", "0", ":", ":.1", ":1.x", ":99999999999", "x/:0"})
        EXPECT_FALSE(ParseDisplayName(bad)) << bad;
}

TEST(HandoffLines, Requests) {
    using Kind = HandoffRequest::Kind;
    struct Case {
        const char* line;
        Kind kind;
        const char* display;
        unsigned long window;
    };
    // Window 0 is a valid request, and an unknown line also yields 0 with an empty display, so a
    // caller must look at the kind first. The keywords are case-sensitive, and one trailing blank
    // already makes RELEASE unknown.
    const Case cases[] = {
        {"WINDOW :3.1 0x200001", Kind::Window, ":3.1", 0x200001},
        {"WINDOW :3 0", Kind::Window, ":3", 0},
        {"WINDOW :3 4242", Kind::Window, ":3", 4242},
        {"RELEASE", Kind::Release, "", 0},
        {"WINDOW :3", Kind::Unknown, "", 0},
        {"WINDOW  0x1", Kind::Unknown, "", 0},
        {"WINDOW :3 0x1 x", Kind::Unknown, "", 0},
        {"WINDOW :3 fenster", Kind::Unknown, "", 0},
        {"window :3 0x1", Kind::Unknown, "", 0},
        {"RELEASE ", Kind::Unknown, "", 0},
        {"", Kind::Unknown, "", 0},
    };
    for (const Case& c : cases) {
        const HandoffRequest r = ParseHandoffRequest(c.line);
        EXPECT_EQ(r.kind, c.kind) << c.line;
        EXPECT_EQ(r.display, c.display) << c.line;
        EXPECT_EQ(r.window, c.window) << c.line;
    }
    const HandoffRequest back = ParseHandoffRequest(HandoffWindowLine(":7.1", 0xabc));
    EXPECT_EQ(back.kind, Kind::Window);
    EXPECT_EQ(back.window, 0xabcu);
    EXPECT_EQ(ParseHandoffRequest(HandoffWindowLine(":7", 0)).window, 0u);
}

TEST(HandoffLines, ReaderCutsLinesAndStopsAtTheLimit) {
    LineReader reader(8);
    std::vector<std::string> lines;
    EXPECT_TRUE(reader.Feed("ab", lines));
    EXPECT_TRUE(reader.Feed("c\n\ndefgh", lines));
    EXPECT_TRUE(reader.Feed("ijk\nrest", lines)); // "defghijk": exactly the limit
    EXPECT_EQ(lines, (std::vector<std::string>{"abc", "", "defghijk"}));
    EXPECT_EQ(reader.Pending(), 4u);

    // One byte past the limit ends the reading at once, even with a line end later on.
    lines.clear();
    // The four bytes of "rest" are still pending, so 4 + 5 = 9 passes the limit of 8. The pending
    // text is dropped, and the OK after the line end is not delivered.
    EXPECT_FALSE(reader.Feed("56789\nOK\n", lines));
    EXPECT_TRUE(lines.empty());
    EXPECT_TRUE(reader.Overflowed());
    EXPECT_EQ(reader.Pending(), 0u);
    // Overflow is final: a short, complete line is refused as well.
    EXPECT_FALSE(reader.Feed("x\n", lines));
    EXPECT_TRUE(lines.empty());

    // A long stream of one unfinished line: the reader never holds more than the limit.
    LineReader flood;
    // 65536 bytes without a line end exceed the default limit, so one Feed call is enough to
    // overflow.
    std::string chunk(65536, 'A');
    EXPECT_FALSE(flood.Feed(chunk, lines));
    EXPECT_EQ(flood.Pending(), 0u);
}

} // namespace
