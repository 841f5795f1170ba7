#pragma once
#include "state/Conversions.h"
#include "state/SettingsTable.h"

#include <optional>
#include <string>

namespace orvel {

// The per-user store of texts under application "OrvelBS", section "Einstellungen".
// Texts are UTF-8 and come back exactly as written.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<std::string> Get(const std::string& key) = 0;
    virtual bool Set(const std::string& key, const std::string& text) = 0; // false: not stored
    // Whether the value under key is a text as Set writes it, not a value of another kind that
    // Get gives as text (a number in the registry); true for a store of texts alone.
    virtual bool HoldsText(const std::string& key) {
        (void)key;
        return true;
    }
};

// The stored text, or the default's text form when the key was never written.
std::string ReadSetting(SettingsStore& s, const std::string& key, const std::string& defaultText);
std::string ReadSetting(SettingsStore& s, const std::string& key, double defaultNumber,
                        const NumberLocale& loc);
std::string ReadSetting(SettingsStore& s, const std::string& key, bool defaultBool);
// The stored text, or the text form of the run's or the dialog's default from the table.
std::string ReadSetting(SettingsStore& s, const SettingDef& def, DefaultsOf whose,
                        const NumberLocale& loc);
bool WriteSetting(SettingsStore& s, const std::string& key, const std::string& text);

// The keys of the table, by name.
namespace keys {
inline const std::string& Passwort = settings::Passwort.key;
inline const std::string& Datei = settings::Datei.key;
inline const std::string& Zeit = settings::Zeit.key;
inline const std::string& Masse = settings::Masse.key;
inline const std::string& Radius = settings::Radius.key;
inline const std::string& Rotieren = settings::Rotieren.key;
inline const std::string& Linien = settings::Linien.key;
inline const std::string& Theta = settings::Theta.key;
inline const std::string& Phi = settings::Phi.key;
inline const std::string& Anzahl = settings::Anzahl.key;
inline const std::string& Lambda = settings::Lambda.key;
} // namespace keys

} // namespace orvel
