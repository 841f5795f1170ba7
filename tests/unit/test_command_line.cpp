/*
 * Checks the way from an argument list to a run: ParseCommandLine sorts arguments into action,
 * mode, target and values, MakeRunRequest turns that into a window and a pace, and OverrideTexts
 * with OverlaySettings lays the values over the stored settings. ReadHostLetterWindow is tested
 * apart, on the raw arguments. Most tests walk a table and attach the row's input to each failure,
 * so a new case is usually just a new row. The settings live in memory, and the daemon's variable
 * is passed in as a parameter, so nothing depends on the user's environment.
 */
#include "run/CommandLine.h"
#include "state/MessageText.h"

#include "MemorySettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace orvel;
using Action = CommandLine::Action;

namespace {

// Each row gives the arguments and what they must parse to. Rows with no run option show the
// letter rule, where "/s" runs, "/a" sets the password, and no argument at all opens the settings;
// the later rows show what takes precedence over it.
TEST(ParseCommandLine, ModesActionsAndTargets) {
    struct Case {
        std::vector<std::string> args;
        Action action;
        Mode mode;
        DrawTarget target;
    } cases[] = {
        // No option: the letter rule, as before.
        {{"/s"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        {{}, Action::Start, Mode::Settings, DrawTarget::OwnWindows},
        {{"/c:1234"}, Action::Start, Mode::Settings, DrawTarget::OwnWindows},
        {{"/a", "1234"}, Action::Start, Mode::SetPassword, DrawTarget::OwnWindows},
        {{"/p", "1234"}, Action::Start, Mode::None, DrawTarget::OwnWindows},
        {{"-s"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        {{"-c"}, Action::Start, Mode::Settings, DrawTarget::OwnWindows},
        // The Windows hosts' forms, with a dash too, go to the letter rule whatever the letter.
        {{"-c:1234"}, Action::Start, Mode::Settings, DrawTarget::OwnWindows},
        {{"-A:1234"}, Action::Start, Mode::SetPassword, DrawTarget::OwnWindows},
        {{"-S:0"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        {{"-p:1234"}, Action::Start, Mode::None, DrawTarget::OwnWindows},
        {{"-x:5"}, Action::Start, Mode::None, DrawTarget::OwnWindows},
        {{"-h:5"}, Action::Start, Mode::None, DrawTarget::OwnWindows},
        {{"/C", "1234"}, Action::Start, Mode::Settings, DrawTarget::OwnWindows},
        {{"-a:12", "-count", "3"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        // Options hold no letters: "-root" runs, though it has no "s".
        {{"-root"}, Action::Start, Mode::Run, DrawTarget::Root},
        {{"--root"}, Action::Start, Mode::Run, DrawTarget::Root},
        {{"/s", "-window-id", "0x200001"}, Action::Start, Mode::Run, DrawTarget::WindowId},
        {{"--window-id", "2097153"}, Action::Start, Mode::Run, DrawTarget::WindowId},
        // A run option wins over the letters of the rest.
        {{"/c", "-count", "5"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        {{"-fps"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        {{"-delay", "0"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        {{"-no-lines"}, Action::Start, Mode::Run, DrawTarget::OwnWindows},
        // -display only chooses the display; its value is no letter text ("s" in ":session").
        {{"--display", ":0"}, Action::Start, Mode::Settings, DrawTarget::OwnWindows},
        {{"-display", "host:session.0", "/a"},
         Action::Start,
         Mode::SetPassword,
         DrawTarget::OwnWindows},
        {{"-display", ":1", "-root"}, Action::Start, Mode::Run, DrawTarget::Root},
        // Help and version come first, whatever else is there.
        {{"-h"}, Action::Help, Mode::None, DrawTarget::OwnWindows},
        {{"-help"}, Action::Help, Mode::None, DrawTarget::OwnWindows},
        {{"-root", "--help"}, Action::Help, Mode::None, DrawTarget::Root},
        {{"--version"}, Action::Version, Mode::None, DrawTarget::OwnWindows},
        // Unknown long options and missing or bad values.
        {{"-fpsx"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-bogus"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        // Near the host forms but none of them: no number, a sign, a second letter.
        {{"-c:"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-c:-1"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-c:12a"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-cs:1"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-1:2"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"/s", "-geometry", "10x10"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"---root"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-window-id"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-window-id", "0"}, Action::Error, Mode::None, DrawTarget::OwnWindows},
        {{"-display", ""}, Action::Error, Mode::None, DrawTarget::OwnWindows},
    };
    for (const Case& c : cases) {
        std::string shown;
        // The brackets keep the arguments apart and make an empty one visible: "-display" with an
        // empty value shows as [-display][].
        for (const auto& a : c.args) shown += "[" + a + "]";
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.action, c.action) << shown;
        // Mode and target are compared only for a start. In the rows for help, version and errors
        // these two columns are fillers, so changing them there tests nothing.
        if (c.action == Action::Start) {
            EXPECT_EQ(cl.mode, c.mode) << shown;
            EXPECT_EQ(cl.target, c.target) << shown;
        }
        // Holds for every row, in both directions: an error always brings a text, and any other
        // action leaves it empty.
        EXPECT_EQ(cl.action == Action::Error, !cl.error.empty()) << shown;
    }
    // Blanks around the number are accepted, and so is hexadecimal; 0x200001 is the 2097153 that a
    // row above gives in decimal.
    EXPECT_EQ(ParseCommandLine({"-window-id", " 0x200001 "}).windowId, 0x200001u);
    EXPECT_EQ(*ParseCommandLine({"-display", ":7", "/s"}).display, ":7");
}

// A window is named only when the letter form makes up the whole argument list: "/p 1234" and
// "/P:1234" both give 'p' and 1234, but one argument more, as in "/p 1 2", gives no result. The
// letter comes back in lower case.
TEST(ReadHostLetterWindow, TheWindowOfAHostsLetterForm) {
    struct Case {
        std::vector<std::string> args;
        char letter; // 0: no window named
        // Wide enough for the largest 64-bit value, which must be accepted, while one more must be
        // refused and not wrap round to 0.
        unsigned long long window;
    } cases[] = {
        {{"/p", "1234"}, 'p', 1234},
        {{"/P:1234"}, 'p', 1234},
        {{"-p", "0"}, 'p', 0},
        {{"/c:660300"}, 'c', 660300},
        {{"-C:7"}, 'c', 7},
        {{"/a", "42"}, 'a', 42},
        {{"/s"}, 0, 0},
        {{"/p"}, 0, 0},
        {{}, 0, 0},
        {{"/p", "12x"}, 0, 0},
        {{"/p", "-5"}, 0, 0},
        {{"/p", ""}, 0, 0},
        {{"/p:1", "2"}, 0, 0},
        {{"/p", "1", "2"}, 0, 0},
        {{"p", "1234"}, 0, 0},
        {{"/pp", "1234"}, 0, 0},
        {{"/p", "18446744073709551615"}, 'p', 18446744073709551615ull},
        {{"/p", "18446744073709551616"}, 0, 0}, // does not fit
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& a : c.args) shown += "[" + a + "]";
        const auto w = ReadHostLetterWindow(c.args);
        // A window number of 0 is still a result: "-p 0" gives a value holding 0, whereas "/p"
        // alone gives none. The assertion stops the test here, before a missing result could be
        // read.
        ASSERT_EQ(w.has_value(), c.letter != 0) << shown;
        if (!w) continue;
        EXPECT_EQ(w->letter, c.letter) << shown;
        EXPECT_EQ(w->window, c.window) << shown;
    }
}

// One long line sets nearly every run option at once. "-0.25" and "-45" begin with a dash and must
// still be taken as the values of the options before them, not as options themselves.
TEST(ParseCommandLine, RunValuesInCNotation) {
    const CommandLine cl = ParseCommandLine(
        {"-count", "50", "-mass", "5e25", "--radius", "1.5E+11", "-lambda", "-0.25", "-timestep",
         ".5", "-theta", "90", "-phi", "-45", "-lines", "-no-rotate", "-delay", "20000", "-fps"});
    // Must stop the test on failure, because the lines below read optionals that a refused command
    // line may leave empty.
    ASSERT_EQ(cl.action, Action::Start) << cl.error;
    EXPECT_EQ(*cl.overrides.count, 50);
    EXPECT_EQ(*cl.overrides.mass, 5e25);
    EXPECT_EQ(*cl.overrides.radius, 1.5e11);
    EXPECT_EQ(*cl.overrides.lambda, -0.25);
    EXPECT_EQ(*cl.overrides.timeStep, 0.5);
    // Angles stay in degrees at this stage; the change to radians shows only in the texts for the
    // overlay, tested further down.
    EXPECT_EQ(*cl.overrides.thetaDegrees, 90);
    EXPECT_EQ(*cl.overrides.phiDegrees, -45);
    // The star matters: without it the check would ask whether the option was given, not whether
    // it is on.
    EXPECT_TRUE(*cl.overrides.lines);
    EXPECT_FALSE(*cl.overrides.rotate);
    EXPECT_EQ(*cl.delayMicroseconds, 20000);
    EXPECT_TRUE(cl.fps);
    // The last of a pair wins.
    EXPECT_FALSE(*ParseCommandLine({"-lines", "-no-lines"}).overrides.lines);
    EXPECT_FALSE(ParseCommandLine({"-root"}).overrides.Any());
    // No delay given is kept apart from a delay of 0, since MakeRunRequest picks its own default
    // only in the first case.
    EXPECT_FALSE(ParseCommandLine({"-root"}).delayMicroseconds);
}

// Covers values out of range, in the wrong notation, not finite, or missing. For the count, 0 and
// 32768 are both refused, the latter being one more than a signed 16-bit number holds.
TEST(ParseCommandLine, BadValuesNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* named;
    } cases[] = {
        {{"-count", "0"}, "-count"},
        {{"-count", "32768"}, "-count"},
        {{"-count", "50.5"}, "-count"},
        {{"-count", "1,5"}, "-count"},
        {{"--count"}, "--count"},
        {{"-mass", "5,0"}, "-mass"}, // C notation, whatever the user's locale
        {{"-mass", "1e400"}, "-mass"},
        {{"-radius", "abc"}, "-radius"},
        {{"-lambda", "nan"}, "-lambda"},
        {{"-timestep", ""}, "-timestep"},
        {{"-theta", "inf"}, "-theta"},
        {{"-phi"}, "-phi"},
        {{"-delay", "-1"}, "-delay"},
        {{"-delay", "10000001"}, "-delay"},
        {{"-delay", "0x10"}, "-delay"},
        {{"-wurst"}, "-wurst"},
    };
    for (const Case& c : cases) {
        const CommandLine cl = ParseCommandLine(c.args);
        EXPECT_EQ(cl.action, Action::Error) << c.named;
        // The option must appear in quotes exactly as it was typed. The closing and opening quotes
        // make the match strict: a message naming "-count" does not pass for "--count".
        EXPECT_NE(cl.error.find(std::string("\"") + c.named + "\""), std::string::npos) << cl.error;
    }
}

// The pace depends on where the run draws: 10000 microseconds in a host's window, 0 in its own
// windows, and a given -delay replaces either, even when it is 0. A null or empty variable counts
// as not set.
TEST(MakeRunRequest, WhereTheRunDrawsAndHowItIsPaced) {
    struct Case {
        std::vector<std::string> args;
        const char* daemonWindow;
        bool host;
        // With host true, 0 stands for the root window, but an unreadable value such as "fenster"
        // leaves 0 too. Only badWindow tells the two apart, so it has to be looked at before the
        // window is used.
        unsigned long window;
        bool bad;
        long delay;
    } cases[] = {
        {{"/s"}, nullptr, false, 0, false, 0},
        {{"/s"}, "", false, 0, false, 0},
        {{"/s"}, "0x400007", true, 0x400007, false, 10000},
        {{"/s"}, "fenster", true, 0, true, 10000},
        {{"-root"}, nullptr, true, 0, false, 10000}, // 0: the root window
        {{"-root"}, "4194311", true, 0x400007, false, 10000},
        {{"-root", "-delay", "0"}, "0x400007", true, 0x400007, false, 0},
        // The preview's own window wins over the daemon's variable.
        {{"-window-id", "0x200001"}, "0x400007", true, 0x200001, false, 10000},
        {{"/s", "-delay", "5000"}, nullptr, false, 0, false, 5000},
        {{"-fps"}, nullptr, false, 0, false, 0},
        // The settings dialog never draws into a host's window.
        {{"/c"}, "0x400007", false, 0, false, 0},
    };
    for (const Case& c : cases) {
        const RunRequest r = MakeRunRequest(ParseCommandLine(c.args), c.daemonWindow);
        // A null pointer must not be added to a string, so an unset variable is shown as "-".
        const std::string shown = c.args[0] + " " + (c.daemonWindow ? c.daemonWindow : "-");
        EXPECT_EQ(r.hostWindow, c.host) << shown;
        EXPECT_EQ(r.window, c.window) << shown;
        EXPECT_EQ(!r.badWindow.empty(), c.bad) << shown;
        EXPECT_EQ(r.delayMicroseconds, c.delay) << shown;
    }
}

// The daemon's variable is quoted in messages like any other value: cut, control characters
// shown.
TEST(MakeRunRequest, AHugeDaemonWindowValueIsQuotedCut) {
    // Far longer than kQuoteLimit and no number, so the value is both refused and cut.
    const std::string huge(100000, 'x');
    const RunRequest r = MakeRunRequest(ParseCommandLine({"-root"}), huge.c_str());
    EXPECT_TRUE(r.hostWindow);
    EXPECT_FALSE(r.badWindow.empty());
    // Bounds the whole text, with the variable's name and the ellipsis, whatever kQuoteLimit is
    // set to.
    EXPECT_LT(r.windowSource.size(), 300u);
    EXPECT_EQ(r.windowSource, "XSCREENSAVER_WINDOW=" + std::string(kQuoteLimit, 'x') + "…");
    // The line break must come out as the four characters \x0A, so that the rest of the value
    // cannot pass for a message line of its own.
    const RunRequest lines = MakeRunRequest(ParseCommandLine({"-root"}), "1\nOrvelBS: forged");
    EXPECT_EQ(lines.windowSource, "XSCREENSAVER_WINDOW=1\\x0AOrvelBS: forged");
}

// Three cases meet here: a key in both places gives the override, a key only in the store passes
// through, and a key in neither, Phi, gives nothing. Theta is only overridden and must be found
// although the store lacks it.
TEST(OverlaySettings, OverridesLieOverTheStoreAndAreNeverWritten) {
    MemorySettings store;
    store.values = {{"Anzahl", "100"}, {"Masse", "5E+25"}, {"Linien", "False"}, {"Datei", "/x"}};
    RunOverrides o;
    o.count = 50;
    o.mass = 1.5;
    o.lines = true;
    o.thetaDegrees = 90;
    // The texts are written with a decimal comma, so Theta has to be read back with the same
    // locale below.
    OverlaySettings run(store, OverrideTexts(o, NumberLocale{","}));
    EXPECT_EQ(*run.Get("Anzahl"), "50");
    EXPECT_EQ(*run.Get("Masse"), "1,5"); // in the run's locale, as the reader expects
    EXPECT_EQ(*run.Get("Linien"), "True");
    EXPECT_EQ(*run.Get("Datei"), "/x");
    EXPECT_FALSE(run.Get("Phi"));
    // Read back as a number because the text of an angle in radians has many digits; 90 degrees
    // must come out as about 1.5708, with a small tolerance for the conversion and the trip
    // through text.
    const auto theta = TextToNumber(*run.Get("Theta"), NumberLocale{","});
    ASSERT_TRUE(theta);
    EXPECT_NEAR(*theta, 2 * std::atan(1.0), 1e-14); // radians, as the store keeps angles
    EXPECT_EQ(store.values.at("Anzahl"), "100");
    // Still the four keys from the start: the override for Theta has not been added to the store.
    EXPECT_EQ(store.values.size(), 4u);
}

TEST(UsageText, NamesEveryOption) {
    const std::string usage = UsageText();
    // The list is kept by hand, so an option added to the parser is checked here only once it is
    // entered.
    for (const char* opt : {"-root", "-window-id", "-display", "-count", "-mass", "-radius",
                            "-lambda", "-timestep", "-lines", "-no-lines", "-rotate", "-no-rotate",
                            "-theta", "-phi", "-delay", "-fps", "--help", "--version"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

} // namespace
