#include "run/PasswordHash.h"
#include "state/Settings.h"

#include "MemorySettings.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvel;

namespace {

// Hashing is deliberately slow: share one hash of the reference password.
const std::string& StoredGeheim() {
    static const std::string h = ScramblePassword("Geheim-42");
    return h;
}

} // namespace

TEST(PasswordHash, StoresASaltedArgon2idHashNotTheText) {
    const std::string& h = StoredGeheim();
    EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;
    EXPECT_EQ(h.find("Geheim"), std::string::npos);
    EXPECT_TRUE(PasswordIsSet(h));
    // A new salt every time: the same password never gives the same text twice.
    const std::string again = ScramblePassword("Geheim-42");
    EXPECT_NE(again, h);
    EXPECT_TRUE(PasswordMatches("Geheim-42", again));
}

TEST(PasswordHash, OnlyTheExactPasswordMatches) {
    const std::string& h = StoredGeheim();
    EXPECT_TRUE(PasswordMatches("Geheim-42", h));
    for (const char* wrong : {"Geheim-43", "geheim-42", "GEHEIM-42", "Geheim-4", "Geheim-42 ",
                              " Geheim-42", "Geheim", ""})
        EXPECT_FALSE(PasswordMatches(wrong, h)) << '"' << wrong << '"';
}

TEST(PasswordHash, NonAsciiPasswordsRoundTrip) {
    const std::string typed = "Bestätigung-äöüß€";
    const std::string h = ScramblePassword(typed);
    EXPECT_TRUE(PasswordMatches(typed, h));
    EXPECT_FALSE(PasswordMatches("Bestatigung-äöüß€", h));
}

TEST(PasswordHash, EmptyPasswordMeansNoProtection) {
    EXPECT_EQ(ScramblePassword(""), "");
    EXPECT_FALSE(PasswordIsSet(""));
    EXPECT_TRUE(PasswordMatches("", ""));
    EXPECT_FALSE(PasswordMatches("irgendwas", ""));

    // Absent and empty read the same through the store.
    MemorySettings absent, empty;
    empty.values[keys::Passwort] = "";
    for (MemorySettings* s : {&absent, &empty})
        EXPECT_FALSE(PasswordIsSet(ReadSetting(*s, keys::Passwort, std::string())));
}

TEST(PasswordHash, ForeignStoredTextKeepsTheSaverLockedAndMatchesNothing) {
    // An old byte-scrambled text, garbage, a truncated hash, a hash with a NUL inside.
    const std::string& h = StoredGeheim();
    const std::string nul = h.substr(0, 20) + std::string(1, '\0') + h.substr(20);
    for (const std::string& stored :
         {std::string("\x8b\x1f\x3c"), std::string("Geheim-42"), h.substr(0, h.size() - 5),
          std::string("$argon2id$"), nul, std::string(200, 'x')}) {
        EXPECT_TRUE(PasswordIsSet(stored));
        EXPECT_FALSE(PasswordMatches("Geheim-42", stored));
        EXPECT_FALSE(PasswordMatches(stored, stored));
        EXPECT_FALSE(PasswordMatches("", stored));
    }
}
