#include "run/ModeChoice.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

TEST(ChooseMode, LetterTestsAnywhereInTheTextInOrder) {
    struct Case {
        const char* line;
        Mode mode;
    } cases[] = {
        {"/s", Mode::Run},
        {"/S", Mode::Run},
        {"-s", Mode::Run},
        {"", Mode::Settings},
        {"/c", Mode::Settings},
        {"/c:1234", Mode::Settings},
        {"/C 1234", Mode::Settings},
        {"/a", Mode::SetPassword},
        {"/a 1234", Mode::SetPassword},
        {"/A", Mode::SetPassword},
        {"/p 1234", Mode::None},
        {"/cs", Mode::Run},
        {"/as", Mode::Run},
        {"/ac", Mode::Settings},
        {"/ca", Mode::Settings},
        // No switch character needed, and letters inside words count.
        {"start", Mode::Run},
        {"xyz", Mode::None},
        {"Cab", Mode::Settings},
        {"/p:a", Mode::SetPassword},
        // A blank line is not empty: it is "anything else".
        {" ", Mode::None},
        {"1234", Mode::None},
        // Letters outside ASCII are not lower-cased into s, c or a.
        {"\xc3\x9f", Mode::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ChooseMode(c.line), c.mode) << '"' << c.line << '"';
}

TEST(JoinArguments, SingleSpacesBetweenArguments) {
    EXPECT_EQ(JoinArguments({}), "");
    EXPECT_EQ(JoinArguments({"/p", "1234"}), "/p 1234");
    EXPECT_EQ(JoinArguments({"", "x"}), " x");
    EXPECT_EQ(ChooseMode(JoinArguments({"/p", "1234"})), Mode::None);
    EXPECT_EQ(ChooseMode(JoinArguments({"/p", "s"})), Mode::Run);
}

} // namespace
