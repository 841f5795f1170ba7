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
// refuses it or it is damaged. Any other stored text is taken as the byte-scrambled form that
// older versions stored, and matches the password whose LegacyScrambledForm it is.
bool PasswordMatches(std::string_view typed, const std::string& stored);

// The text that older versions stored for a password: each character's code in Windows-1252
// mapped to (code * 171 + 59) mod 256, the result read back as Windows-1252 (UTF-8 here).
// Nothing when a character has no Windows-1252 code: no such password was ever stored so.
// Only compared with, never written.
std::optional<std::string> LegacyScrambledForm(std::string_view typed);

// Whether stored is a non-empty text in the older scrambled form rather than a hash string.
bool IsLegacyScramble(const std::string& stored);

// After typed has unlocked stored: an older scrambled form gives way to a fresh hash of typed
// in the store, so that form is gone from the first unlock on. Where that fails (the store
// refuses the write, hashing runs out of memory) the old form stays; the unlock stands.
void ReplaceOlderForm(SettingsStore& settings, std::string_view typed, const std::string& stored);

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
