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

bool IsHashForm(const std::string& stored) {
    return stored.rfind("$argon2", 0) == 0;
}

// Windows-1252's characters for the bytes 0x80..0x9f; the five bytes it leaves undefined
// stand for the control characters of the same number, as Windows converts them.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char32_t Cp1252ToUnicode(unsigned char b) {
    return b >= 0x80 && b < 0xa0 ? kCp1252High[b - 0x80] : char32_t{b};
}

std::optional<unsigned char> UnicodeToCp1252(char32_t c) {
    if (c < 0x80 || (c >= 0xa0 && c < 0x100)) return static_cast<unsigned char>(c);
    for (unsigned i = 0; i < 32; ++i)
        if (kCp1252High[i] == c) return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// The code points of a UTF-8 text; nothing for a text that is not UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        if (lead >= 0x80) {
            if ((lead >> 5) == 6)
                extra = 1;
            else if ((lead >> 4) == 14)
                extra = 2;
            else if ((lead >> 3) == 30)
                extra = 3;
            else
                return std::nullopt;
        }
        if (text.size() - i <= extra) return std::nullopt;
        char32_t c = extra == 0 ? lead : (lead & (0x3fu >> extra));
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto cont = static_cast<unsigned char>(text[i + k]);
            if ((cont >> 6) != 2) return std::nullopt;
            c = (c << 6) | (cont & 0x3fu);
        }
        if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return std::nullopt;
        out += c;
        i += extra + 1;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xc0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
        out += static_cast<char>(0xe0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (c & 0x3f));
    }
}

constexpr unsigned kLegacyMultiplier = 171, kLegacyAddend = 59; // both odd: no byte maps to itself
constexpr unsigned kLegacyInverse = 3;                          // 171 * 3 = 513 = 2 * 256 + 1
static_assert((kLegacyMultiplier * kLegacyInverse) % 256 == 1);

// A Windows-1252 code that a keyboard can type into a password box: no control character and
// none of the five codes the code page leaves undefined.
bool Typeable(unsigned char c) {
    if (c < 0x20 || c == 0x7f) return false;
    return c != 0x81 && c != 0x8d && c != 0x8f && c != 0x90 && c != 0x9d;
}

constexpr const char* kDamaged = "\xEF\xBF\xBD"; // U+FFFD: neither a hash nor an older form

bool IsBase64(const std::string& text, std::size_t pos, std::size_t n) {
    if (pos + n > text.size()) return false;
    for (std::size_t i = pos; i < pos + n; ++i) {
        const char c = text[i];
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                        (c >= '0' && c <= '9') || c == '+' || c == '/';
        if (!ok) return false;
    }
    return true;
}

} // namespace

std::optional<std::string> LegacyScrambledForm(std::string_view typed) {
    const auto chars = DecodeUtf8(typed);
    if (!chars) return std::nullopt;
    std::string out;
    for (const char32_t c : *chars) {
        const auto code = UnicodeToCp1252(c);
        if (!code) return std::nullopt;
        const auto b =
            static_cast<unsigned char>((*code * kLegacyMultiplier + kLegacyAddend) & 0xff);
        AppendUtf8(out, Cp1252ToUnicode(b));
    }
    return out;
}

std::optional<std::string> LegacyPassword(const std::string& stored) {
    if (stored.empty() || stored[0] == '$' || stored.find("argon2") != std::string::npos)
        return std::nullopt;
    const auto chars = DecodeUtf8(stored);
    if (!chars) return std::nullopt;
    std::string typed;
    for (const char32_t c : *chars) {
        const auto b = UnicodeToCp1252(c);
        if (!b) return std::nullopt;
        const auto code =
            static_cast<unsigned char>(((*b + 256u - kLegacyAddend) * kLegacyInverse) & 0xff);
        if (!Typeable(code)) return std::nullopt;
        AppendUtf8(typed, Cp1252ToUnicode(code));
    }
    return typed;
}

bool IsLegacyScramble(const std::string& stored) {
    return LegacyPassword(stored).has_value();
}

std::string ReadStoredPassword(SettingsStore& settings) {
    std::string stored = ReadSetting(settings, keys::Passwort, std::string());
    if (!stored.empty() && !settings.HoldsText(keys::Passwort)) return kDamaged;
    return stored;
}

void ReplaceOlderForm(SettingsStore& settings, std::string_view typed, const std::string& stored) {
    if (!IsLegacyScramble(stored) || typed.empty()) return;
    try {
        WriteSetting(settings, keys::Passwort, HashPassword(typed));
    } catch (const std::runtime_error&) {
    }
}

bool ReplaceOlderFormAtStart(SettingsStore& settings) {
    const std::string stored = ReadStoredPassword(settings);
    std::optional<std::string> typed = LegacyPassword(stored);
    if (!typed) return false;
    bool replaced = false;
    try {
        replaced = WriteSetting(settings, keys::Passwort, HashPassword(*typed));
    } catch (const std::runtime_error&) {
    }
    sodium_memzero(typed->data(), typed->size());
    return replaced;
}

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
    if (pos == 0) return "das gespeicherte Passwort ist kein Argon2-Hash";
    unsigned long long version = 0, memKiB = 0, passes = 0, lanes = 0;
    if (!ReadParameter(stored, pos, "v", version) || stored.compare(pos, 1, "$") != 0 ||
        !ReadParameter(stored, ++pos, "m", memKiB) || stored.compare(pos, 1, ",") != 0 ||
        !ReadParameter(stored, ++pos, "t", passes) || stored.compare(pos, 1, ",") != 0 ||
        !ReadParameter(stored, ++pos, "p", lanes) || stored.compare(pos, 1, "$") != 0)
        return "der gespeicherte Passwort-Hash hat keine lesbaren Parameter";
    const unsigned long long ownKiB = crypto_pwhash_MEMLIMIT_INTERACTIVE / 1024;
    const unsigned long long ownPasses = crypto_pwhash_OPSLIMIT_INTERACTIVE;
    if (memKiB > ownKiB * kHashCostFactor)
        return "der gespeicherte Passwort-Hash verlangt " + std::to_string(memKiB) +
               " KiB Speicher, mehr als " + std::to_string(ownKiB * kHashCostFactor);
    if (passes > ownPasses * kHashCostFactor)
        return "der gespeicherte Passwort-Hash verlangt " + std::to_string(passes) +
               " Durchläufe, mehr als " + std::to_string(ownPasses * kHashCostFactor);
    if (lanes != 1)
        return "der gespeicherte Passwort-Hash verlangt " + std::to_string(lanes) +
               " parallele Bahnen statt einer";
    // The salt (16 bytes) and the hash (32 bytes) as every hash of the program has them: a hash
    // cut short or lengthened is damage, which the check would otherwise only find by failing.
    if (stored.size() != pos + 1 + 22 + 1 + 43 || !IsBase64(stored, pos + 1, 22) ||
        stored[pos + 23] != '$' || !IsBase64(stored, pos + 24, 43))
        return "der gespeicherte Passwort-Hash ist unvollständig oder verändert";
    return {};
}

std::string HashPassword(std::string_view typed) {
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
    if (!IsHashForm(stored) && IsLegacyScramble(stored)) {
        const auto legacy = LegacyScrambledForm(typed);
        return legacy && legacy->size() == stored.size() &&
               sodium_memcmp(legacy->data(), stored.data(), stored.size()) == 0;
    }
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
