#include "forms/PasswordForms.h"
#include "run/PasswordHash.h"
#include "run/StopRule.h"
#include "state/Settings.h"

#include "MemorySettings.h"

#include <gtest/gtest.h>

#include <string>

using namespace orvel;

namespace {

// Hashing is deliberately slow: share one hash of the reference password.
const std::string& StoredGeheim() {
    static const std::string h = HashPassword("Geheim-42");
    return h;
}

} // namespace

TEST(PasswordHash, StoresASaltedArgon2idHashNotTheText) {
    const std::string& h = StoredGeheim();
    EXPECT_EQ(h.rfind("$argon2id$", 0), 0u) << h;
    EXPECT_EQ(h.find("Geheim"), std::string::npos);
    EXPECT_TRUE(PasswordIsSet(h));
    // A new salt every time: the same password never gives the same text twice.
    const std::string again = HashPassword("Geheim-42");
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
    const std::string h = HashPassword(typed);
    EXPECT_TRUE(PasswordMatches(typed, h));
    EXPECT_FALSE(PasswordMatches("Bestatigung-äöüß€", h));
}

TEST(PasswordHash, EmptyPasswordMeansNoProtection) {
    EXPECT_EQ(HashPassword(""), "");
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
    // Bytes that are no UTF-8, texts taken for the older scrambled form (which match only the
    // password they scramble, never these), a truncated hash, a hash with a NUL inside.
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

// A stored hash may cost at most a few times what the program's own hashes cost; one that asks
// for more passes or memory (or is not a hash at all) is refused before it is tried, so a
// wrong password never keeps the check busy for minutes.
TEST(PasswordHash, StoredHashesBeyondTheCostLimitAreRefusedUntried) {
    const std::string tail = "$c29tZXNhbHRzb21lc2FsdA$YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE";
    const struct {
        std::string params;
        bool tried;
    } cases[] = {
        {"$argon2id$v=19$m=65536,t=2,p=1", true},            // the program's own
        {"$argon2id$v=19$m=262144,t=8,p=1", true},           // at the limit
        {"$argon2i$v=19$m=32768,t=4,p=1", true},             // the older variant
        {"$argon2id$v=19$m=262144,t=4294967295,p=1", false}, // passes
        {"$argon2id$v=19$m=262145,t=2,p=1", false},          // memory
        {"$argon2id$v=19$m=4294967295,t=2,p=1", false},
        {"$argon2id$v=19$m=65536,t=9,p=1", false},
        {"$argon2id$v=19$m=65536,t=2,p=4", false},                    // lanes the verifier has not
        {"$argon2id$v=19$m=65536,t=99999999999999999999,p=1", false}, // does not fit a number
        {"$argon2id$v=19$m=-1,t=2,p=1", false},
        {"$argon2id$v=19$t=2,m=65536,p=1", false}, // another order
        {"$scrypt$ln=20,r=8,p=1", false},
    };
    for (const auto& c : cases) {
        const std::string stored = c.params + tail;
        EXPECT_EQ(StoredHashProblem(stored).empty(), c.tried) << stored;
        if (!c.tried) {
            // Told in German on standard error, like every other message.
            EXPECT_NE(StoredHashProblem(stored).find("gespeicherte Passwort"), std::string::npos)
                << StoredHashProblem(stored);
            EXPECT_FALSE(PasswordMatches("Geheim-42", stored)) << stored;
        }
    }
    EXPECT_EQ(StoredHashProblem(StoredGeheim()), "");
    EXPECT_EQ(StoredHashProblem(""), "");
}

// Older versions stored each character's Windows-1252 code c as (c * 171 + 59) mod 256, read
// back as Windows-1252. By hand: 'a' (97) gives 16646 mod 256 = 6; 'G' (71) 168 (U+00A8);
// '4' (52) 247 (U+00F7); 'x' (120) 99 ('c'); the euro sign (0x80) 187 (U+00BB); '?' (63) 80
// ('P'); 'i' (105) 94 ('^'); 'K' (75) 84 ('T'); ' ' (32) 0x9b (U+203A); '#' (35) 0x9c
// (U+0153); '&' (38) 0x9d, which Windows-1252 leaves undefined (U+009D).
TEST(PasswordHash, OlderScrambledFormUnlocksWithItsPassword) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"a", "\x06"}, {"G4x", "\u00a8\u00f7c"}, {"\u20ac", "\u00bb"}, {"?i", "P^"},
        {"K", "T"},    {" #", "\u203a\u0153"},   {"&", "\u009d"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LegacyScrambledForm(c.typed), std::string(c.stored)) << c.typed;
        EXPECT_TRUE(IsLegacyScramble(c.stored)) << c.typed;
        EXPECT_TRUE(PasswordIsSet(c.stored)) << c.typed;
        EXPECT_TRUE(PasswordMatches(c.typed, c.stored)) << c.typed;
        EXPECT_FALSE(PasswordMatches(c.stored, c.stored)) << c.typed; // no character is its own
        EXPECT_FALSE(PasswordMatches("", c.stored)) << c.typed;
        EXPECT_FALSE(PasswordMatches(std::string(c.typed) + "a", c.stored)) << c.typed;
    }
    // Every character of Latin-1's printable part unlocks its own form, and none is its own.
    for (unsigned c = 0x20; c < 256; ++c) {
        std::string typed;
        if (c == 0x7f || (c >= 0x80 && c < 0xa0)) continue; // none, or others in Windows-1252
        const unsigned u = c;
        if (u < 0x80)
            typed = std::string(1, static_cast<char>(u));
        else
            typed = {static_cast<char>(0xc0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3f))};
        const auto form = LegacyScrambledForm(typed);
        ASSERT_TRUE(form) << c;
        // A form that starts like a hash string is taken for a damaged one (see below).
        EXPECT_EQ(PasswordMatches(typed, *form), (*form)[0] != '$') << c;
        EXPECT_NE(*form, typed) << c;
    }
    // A character with no Windows-1252 code was never stored so and matches nothing.
    EXPECT_FALSE(LegacyScrambledForm("\u4e2d"));
    EXPECT_FALSE(LegacyScrambledForm("\xff\xfe"));
    // Case counts, as for hashes.
    EXPECT_FALSE(PasswordMatches("k", "T"));
    // A hash string is never read as a scramble, even when it is damaged.
    EXPECT_FALSE(IsLegacyScramble(StoredGeheim()));
    EXPECT_FALSE(IsLegacyScramble("$argon2id$"));
    EXPECT_FALSE(IsLegacyScramble(""));
}

TEST(PasswordHash, AnUnlockReplacesTheOlderFormByAHash) {
    MemorySettings s;
    s.values[keys::Passwort] = "P^"; // "?i" in the older form
    ReplaceOlderForm(s, "?i", "P^");
    const std::string now = s.values[keys::Passwort];
    EXPECT_EQ(now.rfind("$argon2id$", 0), 0u) << now;
    EXPECT_TRUE(PasswordMatches("?i", now));
    EXPECT_FALSE(PasswordMatches("P^", now));

    // A hash already stored stays exactly as it is.
    s.values[keys::Passwort] = StoredGeheim();
    ReplaceOlderForm(s, "Geheim-42", StoredGeheim());
    EXPECT_EQ(s.values[keys::Passwort], StoredGeheim());
}

namespace {

// The password that anyone can compute from a stored text by undoing the older scramble
// character by character, as an attacker would; nothing where a character has no preimage.
std::optional<std::string> Inverted(const std::string& stored) {
    std::string typed;
    for (std::size_t i = 0; i < stored.size();) {
        bool found = false;
        for (unsigned c = 1; c < 256 && !found; ++c) {
            const std::string ch = c < 0x80 ? std::string(1, static_cast<char>(c))
                                            : std::string{static_cast<char>(0xc0 | (c >> 6)),
                                                          static_cast<char>(0x80 | (c & 0x3f))};
            const auto form = LegacyScrambledForm(ch);
            if (form && stored.compare(i, form->size(), *form) == 0) {
                typed += ch;
                i += form->size();
                found = true;
            }
        }
        if (!found) return std::nullopt;
    }
    return typed;
}

} // namespace

// Damage to a stored hash never turns it into a password that anyone can compute: a hash cut
// short (down to "$"), a changed first byte, a text whose undoing gives control characters,
// and the stand-in for an unreadable value all keep the saver locked, match nothing (the
// computed password least of all) and are called damaged in the question.
TEST(PasswordHash, DamageIsNeverTakenForTheOlderForm) {
    const std::string& h = StoredGeheim();
    const std::vector<std::string> damaged = {"$",
                                              "$a",
                                              "$argo",
                                              h.substr(0, 6),
                                              h.substr(0, 60),
                                              h + "x",
                                              "%" + h.substr(1),
                                              "\xEF\xBF\xBD",
                                              *LegacyScrambledForm("\x01"),
                                              *LegacyScrambledForm("ab\tc")};
    for (const std::string& stored : damaged) {
        EXPECT_FALSE(IsLegacyScramble(stored)) << stored;
        EXPECT_FALSE(LegacyPassword(stored)) << stored;
        EXPECT_TRUE(PasswordIsSet(stored)) << stored;
        if (const auto computed = Inverted(stored)) {
            EXPECT_FALSE(PasswordMatches(*computed, stored)) << stored << " -> " << *computed;
        }
        EXPECT_FALSE(PasswordMatches("Geheim-42", stored)) << stored;
        EXPECT_NE(StoredPasswordNotice(stored).find("beschädigt"), std::string::npos) << stored;
    }
    // The forms the older versions did write still are what they were.
    EXPECT_EQ(LegacyPassword("P^"), std::string("?i"));
    EXPECT_EQ(LegacyPassword("\u00a8\u00f7c"), std::string("G4x"));
}

// A value that the program never wrote as text (a registry number read as its decimal text)
// is damage, not the older form of the password that its digits would undo to.
TEST(PasswordHash, AValueOfAnotherKindIsDamage) {
    for (const char* number : {"5", "0", "2024"}) {
        MemorySettings s;
        s.values[keys::Passwort] = number;
        s.numbers.insert(keys::Passwort);
        const std::string stored = ReadStoredPassword(s);
        EXPECT_TRUE(PasswordIsSet(stored)) << number;
        const auto computed = Inverted(number);
        ASSERT_TRUE(computed) << number;
        EXPECT_FALSE(PasswordMatches(*computed, stored)) << number;
        EXPECT_NE(StoredPasswordNotice(stored).find("beschädigt"), std::string::npos) << number;
        ModSCR m;
        m.Running = true;
        bool asked = false;
        RequestStop(m, s, [&] { asked = true; });
        EXPECT_TRUE(m.Running && asked) << number;
        EXPECT_FALSE(ReplaceOlderFormAtStart(s)) << number;
        EXPECT_EQ(s.values[keys::Passwort], number);
        // The same digits as a text are an older form.
        s.numbers.clear();
        EXPECT_TRUE(PasswordMatches(*computed, ReadStoredPassword(s))) << number;
    }
}

// The older form goes at the first start that finds it, before any unlock: the hash then in
// force takes the same password, and the question advises a new one. Damage and hashes stay.
TEST(PasswordHash, AStartReplacesTheOlderForm) {
    MemorySettings s;
    s.values[keys::Passwort] = "P^"; // "?i"
    ASSERT_TRUE(ReplaceOlderFormAtStart(s));
    const std::string now = s.values[keys::Passwort];
    EXPECT_EQ(now.rfind("$argon2id$", 0), 0u) << now;
    EXPECT_TRUE(PasswordMatches("?i", now));
    EXPECT_EQ(StoredPasswordNotice(now, true), kOlderFormReplacedNotice);
    EXPECT_EQ(StoredPasswordNotice(now, false), "");
    EXPECT_FALSE(ReplaceOlderFormAtStart(s));
    EXPECT_EQ(s.values[keys::Passwort], now);
    s.values[keys::Passwort] = "$argo";
    EXPECT_FALSE(ReplaceOlderFormAtStart(s));
    EXPECT_EQ(s.values[keys::Passwort], "$argo");
    // A damaged text is said as damaged, also in a run that replaced an older form.
    EXPECT_NE(StoredPasswordNotice("$argo", true).find("beschädigt"), std::string::npos);
}
