#pragma once
#include "state/Conversions.h"

#include <map>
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
};

// A store in memory, for tests and tools.
class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& text) override;
    std::map<std::string, std::string> values;
    int reads = 0; // every Get, to show which keys a reader touched
    std::map<std::string, int> readsOf;
};

// The stored text, or the default's text form when the key was never written.
std::string ReadSetting(SettingsStore& s, const std::string& key, const std::string& defaultText);
std::string ReadSetting(SettingsStore& s, const std::string& key, double defaultNumber,
                        const NumberLocale& loc);
std::string ReadSetting(SettingsStore& s, const std::string& key, bool defaultBool);
bool WriteSetting(SettingsStore& s, const std::string& key, const std::string& text);

namespace keys {
inline const std::string Passwort = "Passwort";
inline const std::string Datei = "Datei";
inline const std::string Zeit = "Zeit";
inline const std::string Masse = "Masse";
inline const std::string Radius = "Radius";
inline const std::string Rotieren = "rotieren";
inline const std::string Linien = "Linien";
inline const std::string Theta = "Theta";
inline const std::string Phi = "Phi";
inline const std::string Anzahl = "Anzahl";
inline const std::string Lambda = "Lambda";
} // namespace keys

} // namespace orvel
