#pragma once
#include "state/Settings.h"

#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The unlock password is kept only as a salted Argon2id hash string ("$argon2id$..."), never
// in a form that gives the password back (the older scrambled form is read, never written).
// The empty text stands for "no password".

// The text to store for a typed password: "" for the empty password, otherwise a fresh hash
// (a new random salt each call). Throws std::runtime_error when hashing fails (out of memory).
std::string HashPassword(std::string_view typed);

// Whether the typed password unlocks the stored text. The empty password matches only the
// empty text. A hash string ("$argon2...") matches its password, unless StoredHashProblem
// refuses it or it is damaged. A text in the byte-scrambled form that older versions stored
// (IsLegacyScramble) matches the password whose LegacyScrambledForm it is. Anything else is
// damage and matches nothing.
bool PasswordMatches(std::string_view typed, const std::string& stored);

// The text that older versions stored for a password: each character's code in Windows-1252
// mapped to (code * 171 + 59) mod 256, the result read back as Windows-1252 (UTF-8 here).
// Nothing when a character has no Windows-1252 code: no such password was ever stored so.
// Only compared with, never written.
std::optional<std::string> LegacyScrambledForm(std::string_view typed);

// The password whose older scrambled form stored is, when stored can be one: a password that
// could be typed (printable characters of Windows-1252 only) and a stored text that does not
// look like a hash string (it starts with "$", or names argon2). Damage to a hash (a cut, a
// changed byte) must never turn it into a password that anyone can compute, so every other
// text counts as damaged; the cost is that an older password starting with "»" (which the old
// form stored as "$") is no longer recognised.
std::optional<std::string> LegacyPassword(const std::string& stored);

// Whether stored is a text in the older scrambled form (LegacyPassword has one).
bool IsLegacyScramble(const std::string& stored);

// The stored "Passwort" as the checks judge it: the text, or where the store holds a value of
// another kind than the text the program writes (a number in the registry), a text that is
// damaged whatever it reads as. A number was never written as a password, so it must not be
// taken for the older form of one.
std::string ReadStoredPassword(SettingsStore& settings);

// After typed has unlocked stored: an older scrambled form gives way to a fresh hash of typed
// in the store, so that form is gone from the first unlock on. Where that fails (the store
// refuses the write, hashing runs out of memory) the old form stays; the unlock stands.
void ReplaceOlderForm(SettingsStore& settings, std::string_view typed, const std::string& stored);

// At a start: a stored older form is replaced by a hash of its password at once, since anyone
// who could read the settings can turn it back into the password. True when it was replaced;
// the password is then known to whoever read it before, and the unlock question advises a new
// one (kOlderFormReplacedNotice).
bool ReplaceOlderFormAtStart(SettingsStore& settings);

inline const std::string kOlderFormReplacedNotice =
    "Das Passwort war in der alten, umkehrbaren Form gespeichert und ist jetzt als Hash "
    "gespeichert. Wer die Einstellungen lesen konnte, kennt es: bitte ein neues Passwort "
    "setzen.";

// The stored hash's cost may be at most this many times the cost of the hashes the program
// makes itself, in passes and in memory.
inline constexpr unsigned kHashCostFactor = 4;

// Why a non-empty stored text is not tried as a hash (an English line for standard error), or ""
// when it may be: a hash whose passes or memory exceed the program's own by more than
// kHashCostFactor would keep the unlock check busy for minutes or exhaust memory, and a text
// that does not even have the form of a hash cannot match.
std::string StoredHashProblem(const std::string& stored);

// Whether a stored text protects the saver: every non-empty text does, a hash or not.
bool PasswordIsSet(const std::string& stored);

} // namespace orvel
