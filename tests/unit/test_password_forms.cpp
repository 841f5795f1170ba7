// The password dialogs' decisions: storing a new password, and the unlock check with its delay
// after wrong passwords.
#include "forms/PasswordForms.h"

#include "MemorySettings.h"
#include "RecordingMessageBox.h"
#include "run/PasswordHash.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvel;
using namespace std::chrono_literals;
using Answer = UnlockGate::Answer;

TEST(StoreNewPassword, AgreeingEntriesStoreAHash) {
    MemorySettings s;
    RecordingMessageBox messages;
    s.values["Passwort"] = "alt";
    EXPECT_TRUE(StoreNewPassword(s, messages, "Grün-7", "Grün-7"));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(s.values["Passwort"].rfind("$argon2id$", 0), 0u);
    EXPECT_TRUE(PasswordMatches("Grün-7", s.values["Passwort"]));

    EXPECT_TRUE(StoreNewPassword(s, messages, "", "")); // both empty: no protection
    EXPECT_EQ(s.values["Passwort"], "");
}

TEST(StoreNewPassword, DifferingEntriesAreRefusedAndStoreNothing) {
    const struct {
        const char *neu, *confirmation;
    } rows[] = {{"geheim1", "geheim2"},
                {"geheim", "Geheim"},
                {"geheim", ""},
                {"", "geheim"},
                {"geheim", "geheim "}};
    for (const auto& r : rows) {
        MemorySettings s;
        RecordingMessageBox messages;
        s.values["Passwort"] = "vorher";
        EXPECT_FALSE(StoreNewPassword(s, messages, r.neu, r.confirmation));
        EXPECT_EQ(s.values["Passwort"], "vorher");
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Passwort und Bestätigung stimmen nicht überein.");
        EXPECT_EQ(messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_EQ(messages.shown[0].buttons, std::vector<MsgButton>{MsgButton::Ok});
    }
}

TEST(StoreNewPassword, AStoreThatFailsIsSaid) {
    class Refusing final : public MemorySettings {
        bool Set(const std::string&, const std::string&) override { return false; }
    } s;
    RecordingMessageBox messages;
    EXPECT_FALSE(StoreNewPassword(s, messages, "x", "x"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "Das Passwort konnte nicht gespeichert werden.");
}

TEST(StoredPasswordNotice, SaysWhenNoPasswordCanMatch) {
    EXPECT_EQ(StoredPasswordNotice(""), "");
    EXPECT_EQ(StoredPasswordNotice(HashPassword("x")), "");
    EXPECT_EQ(StoredPasswordNotice(*LegacyScrambledForm("alt")), ""); // matched as such
    EXPECT_NE(StoredPasswordNotice("$argon2id$kaputt").find("beschädigt"), std::string::npos);
    const std::string costly = "$argon2id$v=19$m=4194304,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
                               "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE";
    EXPECT_NE(StoredPasswordNotice(costly).find("aufwendig"), std::string::npos);
}

namespace {

// How long a wait for the checking thread may take before the test calls it a hang: far above
// what the slowest machine needs, below ctest's limit for the whole program.
constexpr auto kHangBound = 300s;

// A gate over a store holding the password in the clear and a matcher that compares texts, so
// that the checks are quick; the clock is the test's own.
struct Gate {
    Gate()
        : gate(settings,
               [](std::string_view typed, const std::string& stored) { return typed == stored; }) {
        settings.values["Passwort"] = "richtig";
    }
    // Polls at the given time until the check on its thread has finished (the bound only ends
    // a hang: under Wine on a loaded machine a check has taken more than 10 s).
    Answer PollWhenChecked(UnlockGate::Clock::time_point at) {
        const auto deadline = std::chrono::steady_clock::now() + kHangBound;
        while (gate.Checking() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        return gate.Poll(at);
    }
    MemorySettings settings;
    UnlockGate gate;
    UnlockGate::Clock::time_point t0 = UnlockGate::Clock::now();
};

} // namespace

TEST(UnlockGate, TheRightPasswordUnlocksAtOnce) {
    Gate g;
    g.gate.Submit("richtig");
    EXPECT_EQ(g.PollWhenChecked(g.t0), Answer::Unlocked);
    EXPECT_FALSE(g.gate.Pending());
    EXPECT_EQ(g.gate.WrongPasswords(), 0);
}

TEST(UnlockGate, AWrongPasswordIsAnsweredOnlyAfterTheDelay) {
    Gate g;
    g.gate.Submit("falsch");
    EXPECT_EQ(g.PollWhenChecked(g.t0), Answer::Pending);
    EXPECT_EQ(g.gate.WrongPasswords(), 1);
    EXPECT_EQ(g.gate.Poll(g.t0 + 999ms), Answer::Pending);
    g.gate.Submit("richtig"); // ignored while the answer is held back
    EXPECT_EQ(g.gate.Poll(g.t0 + 1000ms), Answer::Refused);
    EXPECT_FALSE(g.gate.Pending());

    // The second wrong password waits twice as long.
    const auto t1 = g.t0 + 5s;
    g.gate.Submit("auch falsch");
    EXPECT_EQ(g.PollWhenChecked(t1), Answer::Pending);
    EXPECT_EQ(g.gate.Poll(t1 + 1999ms), Answer::Pending);
    EXPECT_EQ(g.gate.Poll(t1 + 2000ms), Answer::Refused);
    EXPECT_EQ(g.gate.WrongPasswords(), 2);
}

// Closing the dialog during the delay does not shorten it: the next answer, even for the
// right password, comes when the delay has run out.
TEST(UnlockGate, AbandoningKeepsTheDelay) {
    Gate g;
    g.gate.Submit("falsch");
    EXPECT_EQ(g.PollWhenChecked(g.t0), Answer::Pending);
    g.gate.Abandon();
    EXPECT_FALSE(g.gate.Pending());
    g.gate.Submit("richtig");
    EXPECT_EQ(g.PollWhenChecked(g.t0 + 500ms), Answer::Pending);
    EXPECT_EQ(g.gate.Poll(g.t0 + 1000ms), Answer::Unlocked);
    EXPECT_EQ(g.gate.WrongPasswords(), 1);
}

TEST(UnlockGate, TheDelayDoublesUpToHalfAMinute) {
    const struct {
        int wrong;
        std::chrono::milliseconds delay;
    } rows[] = {{0, 0ms}, {1, 1s}, {2, 2s}, {3, 4s}, {5, 16s}, {6, 30s}, {7, 30s}, {1000000, 30s}};
    for (const auto& r : rows) EXPECT_EQ(UnlockGate::DelayAfter(r.wrong), r.delay) << r.wrong;
}

TEST(UnlockGate, ChecksAgainstTheStoredHash) {
    MemorySettings s;
    s.values["Passwort"] = HashPassword("Kühl-9");
    UnlockGate gate(s);
    EXPECT_EQ(gate.Notice(), "");
    gate.Submit("Kühl-9");
    const auto deadline = std::chrono::steady_clock::now() + kHangBound;
    Answer a = Answer::Pending;
    while (a == Answer::Pending && std::chrono::steady_clock::now() < deadline) {
        a = gate.Poll(UnlockGate::Clock::now());
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(a, Answer::Unlocked);
    s.values["Passwort"] = "$argon2id$v=19$kaputt";
    EXPECT_NE(gate.Notice(), "");
}
