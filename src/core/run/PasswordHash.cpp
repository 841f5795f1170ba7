#include "run/PasswordHash.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>

namespace orvel {
namespace {

void EnsureSodium() {
    // sodium_init is thread-safe and may be called again; a static runs it once.
    static const int rc = sodium_init();
    if (rc < 0) throw std::runtime_error("libsodium could not be initialised");
}

// Reads the decimal number after "name=" at text[pos]; at most 10 digits, so it fits.
bool ReadParameter(const std::string& text, std::size_t& pos, const char* name,
                   unsigned long long& out) {
    const std::size_t n = std::strlen(name);
    if (text.compare(pos, n, name) != 0 || pos + n >= text.size() || text[pos + n] != '=')
        return false;
    pos += n + 1;
    const std::size_t start = pos;
    out = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 10)
        out = out * 10 + static_cast<unsigned>(text[pos++] - '0');
    return pos > start && (pos == text.size() || text[pos] < '0' || text[pos] > '9');
}

} // namespace

std::string StoredHashProblem(const std::string& stored) {
    if (stored.empty()) return {};
    // "$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>" (or "$argon2i$...")
    std::size_t pos = 0;
    for (const char* prefix : {"$argon2id$", "$argon2i$"}) {
        if (stored.rfind(prefix, 0) == 0) {
            pos = std::strlen(prefix);
            break;
        }
    }
    if (pos == 0) return "the stored password is not an Argon2 hash";
    unsigned long long version = 0, memKiB = 0, passes = 0, lanes = 0;
    if (!ReadParameter(stored, pos, "v", version) || stored.compare(pos, 1, "$") != 0 ||
        !ReadParameter(stored, ++pos, "m", memKiB) || stored.compare(pos, 1, ",") != 0 ||
        !ReadParameter(stored, ++pos, "t", passes) || stored.compare(pos, 1, ",") != 0 ||
        !ReadParameter(stored, ++pos, "p", lanes) || stored.compare(pos, 1, "$") != 0)
        return "the stored password hash has no readable parameters";
    const unsigned long long ownKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
    const unsigned long long ownPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (memKiB > ownKiB * kHashCostFactor)
        return "the stored password hash asks for " + std::to_string(memKiB) +
               " KiB of memory, more than " + std::to_string(ownKiB * kHashCostFactor);
    if (passes > ownPasses * kHashCostFactor)
        return "the stored password hash asks for " + std::to_string(passes) +
               " passes, more than " + std::to_string(ownPasses * kHashCostFactor);
    if (lanes != 1) return "the stored password hash asks for " + std::to_string(lanes) + " lanes";
    return {};
}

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
    if (!StoredHashProblem(stored).empty()) return false;
    EnsureSodium();
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

bool PasswordIsSet(const std::string& stored) {
    return !stored.empty();
}

} // namespace orvel
