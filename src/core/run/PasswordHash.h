#pragma once
#include <string>
#include <string_view>

namespace orvel {

// The unlock password is kept only as a salted Argon2id hash string ("$argon2id$..."), never
// in a form that gives the password back. The empty text stands for "no password".

// The text to store for a typed password: "" for the empty password, otherwise a fresh hash
// (a new random salt each call). Throws std::runtime_error when hashing fails (out of memory).
std::string ScramblePassword(std::string_view typed);

// Whether the typed password unlocks the stored text. The empty password matches only the
// empty text; a stored text that is not a hash string (damaged, or written by something
// else) matches nothing, so the password has to be set anew. Nor does a hash that
// StoredHashProblem refuses.
bool PasswordMatches(std::string_view typed, const std::string& stored);

// The stored hash's cost may be at most this many times the cost of the hashes the program
// makes itself, in passes and in memory.
inline constexpr unsigned kHashCostFactor = 4;

// Why a non-empty stored text is not tried at all (an English line for standard error), or ""
// when it may be: a hash whose passes or memory exceed the program's own by more than
// kHashCostFactor would keep the unlock check busy for minutes or exhaust memory, and a text
// that does not even have the form of a hash cannot match.
std::string StoredHashProblem(const std::string& stored);

// Whether a stored text protects the saver: every non-empty text does, a hash or not.
bool PasswordIsSet(const std::string& stored);

} // namespace orvel
