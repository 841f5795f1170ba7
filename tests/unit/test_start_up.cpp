// The start-up's decisions that both programs share: what the command line alone answers, and
// which mode's window comes, with a run's values from the host over the stored settings.
#include "run/StartUp.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"
#include "run/Version.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using To = FirstAnswer::To;

TEST(StartUp, HelpVersionAndFaultsAreAnsweredFirst) {
    struct Case {
        std::vector<std::string> args;
        // Decides whether the options for a host's window are accepted: -root goes on with true
        // and is a fault with false.
        bool hostWindows;
        std::optional<To> to; // none: the program goes on
        int status;
        std::string starts;
    } cases[] = {
        {{"--help"}, true, To::Output, 0, "Aufruf: OrvelBS"},
        {{"-h"}, false, To::Output, 0, "Aufruf: OrvelBS"},
        {{"--version"}, false, To::Output, 0, std::string("OrvelBS ") + kVersion},
        {{"-bogus"}, true, To::Errors, 1, "Unbekannte Option"},
        {{"-root"}, true, std::nullopt, 0, ""},
        {{"-root"}, false, To::Errors, 1, "Die Optionen -root, -window-id, -display und -fps"},
        {{"-window-id", "0x20"}, false, To::Errors, 1, "Die Optionen"},
        {{"/s", "-fps"}, false, To::Errors, 1, "Die Optionen"},
        {{"/s", "-count", "5"}, false, std::nullopt, 0, ""},
        {{"/p", "1234"}, false, std::nullopt, 0, ""},
    };
    for (const Case& c : cases) {
        const auto answer = AnswerFirst(ParseCommandLine(c.args), c.hostWindows);
        // Asserted, because the lines below dereference both optionals once an answer is known to
        // exist.
        ASSERT_EQ(answer.has_value(), c.to.has_value()) << c.args[0];
        if (!answer) continue;
        EXPECT_EQ(answer->to, *c.to) << c.args[0];
        EXPECT_EQ(answer->status, c.status) << c.args[0];
        // rfind with position 0 looks at the start of the text alone, so this is a prefix test.
        EXPECT_EQ(answer->text.rfind(c.starts, 0), 0u) << answer->text;
    }
    // A fault names what was wrong and shows the usage after it.
    const auto bad = AnswerFirst(ParseCommandLine({"-bogus"}), true);
    // The "-bogus" row above has already asserted that this command line gets an answer, so it can
    // be dereferenced here.
    EXPECT_NE(bad->text.find("\"-bogus\""), std::string::npos);
    EXPECT_NE(bad->text.find("\n\nAufruf: OrvelBS"), std::string::npos);
}

// Records which mode's window came and what its store answered for "Anzahl".
class RecordingFrontEnd final : public FrontEnd {
public:
    int RunSaver(ModSCR&, Services& s) override { return Seen("run", s); }
    int ShowSettings(ModSCR&, Services& s) override { return Seen("settings", s); }
    int ShowSetPassword(Services& s) override { return Seen("password", s); }
    std::string mode;
    std::optional<std::string> anzahl;

private:
    // Reads through the services it is handed, not the test's own store, so it sees whatever
    // values StartMode has laid over the settings.
    int Seen(const char* what, Services& s) {
        mode = what;
        anzahl = s.settings.Get("Anzahl");
        // Differs from the 0 of a start without a window, which shows that StartMode passes the
        // front end's status on.
        return 7;
    }
};

TEST(StartUp, TheModeComesWithTheHostsValuesOverTheStoreForARunOnly) {
    // The stored count is 12. A run with -count 5 must see 5, and -count without a mode also means
    // a run. No arguments at all open the settings, while /p shows no window and returns 0.
    struct Case {
        std::vector<std::string> args;
        std::string mode;       // "": no window
        std::string anzahlSeen; // what the mode's store answers
    } cases[] = {
        {{"/s"}, "run", "12"},         {{"/s", "-count", "5"}, "run", "5"},
        {{"-count", "5"}, "run", "5"}, {{"/c"}, "settings", "12"},
        {{}, "settings", "12"},        {{"/a"}, "password", "12"},
        {{"/p", "1234"}, "", ""},
    };
    for (const Case& c : cases) {
        MemorySettings settings;
        settings.values["Anzahl"] = "12";
        SystemFileSystem files;
        RecordingMessageBox messages;
        FakeSaveFileDialog saveDialog;
        Services services{settings, files, messages, saveDialog, NumberLocale{"."}, ProgramPlace{}};
        // New for each case, so mode stays empty unless this very start opened a window.
        RecordingFrontEnd frontEnd;
        const int status = StartMode(ParseCommandLine(c.args), services, frontEnd);
        const std::string shown = c.args.empty() ? "(empty)" : c.args[0];
        EXPECT_EQ(frontEnd.mode, c.mode) << shown;
        EXPECT_EQ(status, c.mode.empty() ? 0 : 7) << shown;
        // Without a window nothing asked the store, and anzahl is still unset.
        if (!c.mode.empty()) {
            EXPECT_EQ(frontEnd.anzahl, c.anzahlSeen) << shown;
        }
        // The 5 from the command line covers the stored 12 for reading only, so the user's own
        // setting survives the run.
        EXPECT_EQ(settings.values.at("Anzahl"), "12") << "the host's values are never written";
    }
}

} // namespace
