/*
 * Keeps settings as values of one per-user registry key, which each call opens anew and closes on
 * return. Get separates a missing value (nullopt, also when the key does not open) from a damaged
 * one (kUnreadable), so damage does not pass for absence or for an empty text. Set writes REG_SZ
 * only.
 */
#include "platform/RegistrySettings.h"

#include "os/WidePath.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace orvel::win {
namespace {

// Closes the handle on every return path. Out() is meant for a single open call; a second would
// overwrite the first handle without closing it.
class Key {
public:
    ~Key() {
        if (key_) RegCloseKey(key_);
    }
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

constexpr const char* kUnreadable = "\xEF\xBF\xBD"; // U+FFFD: what no conversion reads

} // namespace

std::optional<std::string> RegistrySettings::Get(const std::string& key) {
    Key k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, k.Out()) !=
        ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring name = os::Widen(key);
    std::vector<BYTE> data(256);
    DWORD type = 0;
    for (;;) {
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS rc =
            RegQueryValueExW(k.Get(), name.c_str(), nullptr, &type, data.data(), &size);
        // size now holds the length needed. A text of 299 characters takes 600 bytes with its
        // terminator: the first call fails at 256, the buffer grows to 602, and the second call
        // fits. It loops because the value may grow between two calls.
        if (rc == ERROR_MORE_DATA) {
            data.resize(size + 2);
            continue;
        }
        if (rc == ERROR_FILE_NOT_FOUND) return std::nullopt;
        if (rc != ERROR_SUCCESS) return kUnreadable; // there, but not readable
        data.resize(size);
        break;
    }
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        std::wstring text(data.size() / sizeof(wchar_t), L'\0');
        if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * sizeof(wchar_t));
        // Taken before the NULs are stripped; afterwards a lone terminator (an empty text) and
        // several NULs (damage) would look the same.
        const bool onlyTerminator = text.size() <= 1;
        while (!text.empty() && text.back() == L'\0') text.pop_back(); // the terminators
        // NULs alone are no empty text, which for "Passwort" would switch the protection off.
        if (text.empty() && !onlyTerminator) return kUnreadable;
        // The division above drops an odd last byte. A value of one byte gives no characters and
        // gets past the check above as empty, so it is caught here.
        if (data.size() % sizeof(wchar_t) != 0) return kUnreadable;
        // A NUL inside would cut the text short for some readers and not for others: a
        // "Passwort" could read as empty. Such a value is damaged.
        if (text.find(L'\0') != std::wstring::npos) return kUnreadable;
        return os::Narrow(text);
    }
    case REG_DWORD:
        // The registry does not tie a type to a length, so the size is checked before the copy.
        if (data.size() == sizeof(DWORD)) {
            DWORD v;
            std::memcpy(&v, data.data(), sizeof v);
            return std::to_string(v);
        }
        return kUnreadable;
    case REG_QWORD:
        if (data.size() == sizeof(unsigned long long)) {
            unsigned long long v;
            std::memcpy(&v, data.data(), sizeof v);
            return std::to_string(v);
        }
        return kUnreadable;
    default:
        return kUnreadable;
    }
}

// Asks for the type alone, without the data. A key that does not open counts as holding no value,
// hence true; REG_EXPAND_SZ gives false although Get reads it.
bool RegistrySettings::HoldsText(const std::string& key) {
    Key k;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_QUERY_VALUE, k.Out()) !=
        ERROR_SUCCESS)
        return true;
    DWORD type = 0;
    const LSTATUS rc =
        RegQueryValueExW(k.Get(), os::Widen(key).c_str(), nullptr, &type, nullptr, nullptr);
    return rc == ERROR_FILE_NOT_FOUND || (rc == ERROR_SUCCESS && type == REG_SZ);
}

bool RegistrySettings::Set(const std::string& key, const std::string& text) {
    Key k;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        k.Out(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring name = os::Widen(key), value = os::Widen(text);
    // The size is in bytes and includes the terminator: "abc" gives (3 + 1) * 2 = 8.
    const auto bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return RegSetValueExW(k.Get(), name.c_str(), 0, REG_SZ,
                          reinterpret_cast<const BYTE*>(value.c_str()), bytes) == ERROR_SUCCESS;
}

} // namespace orvel::win
