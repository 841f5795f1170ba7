#pragma once
#include "state/Settings.h"

namespace orvel::win {

// The settings as the platform keeps per-user (application, section, key) texts: REG_SZ values
// under HKEY_CURRENT_USER\Software\VB and VBA Program Settings\OrvelBS\Einstellungen. Every Get
// reads the registry at that moment.
//
// A value of another type is still a value: a number (REG_DWORD, REG_QWORD) reads as its
// decimal text, any other kind as a text that no conversion takes and no password matches, so
// that a damaged "Passwort" never reads as "no password". So does a REG_SZ that holds more than
// its terminator but only NULs, or a NUL within its text.
class RegistrySettings final : public SettingsStore {
public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& text) override;
    // REG_SZ, or no value at all: what the program (and the older versions) wrote.
    bool HoldsText(const std::string& key) override;
};

// The key's path below HKEY_CURRENT_USER.
inline constexpr const wchar_t* kSettingsKey =
    L"Software\\VB and VBA Program Settings\\OrvelBS\\Einstellungen";

} // namespace orvel::win
