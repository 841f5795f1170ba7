// Quoted texts in messages are cut to a readable length, never inside a character.
#include "run/InitObjects.h"
#include "state/MessageText.h"

#include "MemorySettings.h"

#include <gtest/gtest.h>

using namespace orvel;

TEST(MessageText, LongTextsAreCutAtACharacter) {
    const struct {
        std::string text;
        std::size_t max;
        std::string expected;
    } cases[] = {
        {"abc", 3, "abc"},
        {"abcd", 3, "abc…"},
        {"", 3, ""},
        {"äöüß", 2, "äö…"},                                // two bytes each
        {"€€€", 2, "€€…"},                                 // three bytes each
        {"a\xf0\x9f\x98\x80z", 2, "a\xf0\x9f\x98\x80…"},   // four bytes
        {"caf\xe9\xff.dat", 4, "caf\xe9…"},                // not UTF-8: still cut, not dropped
        {std::string("ab\0cd", 5), 9, "ab\\x00cd"},        // a NUL ends no message
        {"a\nb\x1b[2Jc\x7f", 20, "a\\x0Ab\\x1B[2Jc\\x7F"}, // no forged lines, no escapes
        {std::string("\0\0\0", 3), 2, "\\x00\\x00…"},      // cut counts characters shown
    };
    for (const auto& c : cases) EXPECT_EQ(ShortenForMessage(c.text, c.max), c.expected) << c.text;
}

// A value with a NUL byte: the message goes on past it, where the user can read what is there.
TEST(MessageText, ANulInASettingIsShown) {
    MemorySettings s;
    s.values["Masse"] = std::string("12\0abc", 6);
    ModSCR m;
    const InitResult r = InitObjects(m, {s, NumberLocale{"."}, "/nonexistent/x.dat",
                                         [](const std::string&) { return false; }, 1});
    ASSERT_FALSE(r.ok);
    EXPECT_EQ(r.message.find('\0'), std::string::npos);
    EXPECT_NE(r.message.find("\"12\\x00abc\""), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("Objektdatei bleibt unverändert"), std::string::npos) << r.message;
}

TEST(MessageText, AHugeSettingIsQuotedCut) {
    MemorySettings s;
    s.values["Anzahl"] = std::string(1000000, '7') + "x";
    ModSCR m;
    const InitResult r = InitObjects(m, {s, NumberLocale{"."}, "/nonexistent/x.dat",
                                         [](const std::string&) { return false; }, 1});
    ASSERT_FALSE(r.ok);
    EXPECT_LT(r.message.size(), 600u) << r.message.substr(0, 600);
    EXPECT_NE(r.message.find("\"" + std::string(kQuoteLimit, '7') + "…\""), std::string::npos);
    EXPECT_NE(r.message.find("Anzahl"), std::string::npos);
}
