#include "run/PasswordHash.h"

#include <sodium.h>

#include <stdexcept>

namespace orvel {
namespace {

void EnsureSodium() {
    // sodium_init is thread-safe and may be called again; a static runs it once.
    static const int rc = sodium_init();
    if (rc < 0) throw std::runtime_error("libsodium could not be initialised");
}

} // namespace

std::string ScramblePassword(std::string_view typed) {
    if (typed.empty()) return {};
    EnsureSodium();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, typed.data(), typed.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("password hashing failed");
    return std::string(out);
}

bool PasswordMatches(std::string_view typed, const std::string& stored) {
    if (stored.empty()) return typed.empty();
    if (typed.empty()) return false;
    // The verifier reads a C string: a stored text with an inner NUL is not one of ours.
    if (stored.size() >= crypto_pwhash_STRBYTES || stored.find('\0') != std::string::npos)
        return false;
    EnsureSodium();
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

bool PasswordIsSet(const std::string& stored) {
    return !stored.empty();
}

} // namespace orvel
