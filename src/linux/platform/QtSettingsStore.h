#pragma once
#include "state/Settings.h"

#include <map>

namespace orvel {

// The per-user store: QSettings in its native format, organisation and application
// "OrvelBS", group "Einstellungen" (on Linux $XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf).
// The file is read and written only while it is safe to (SettingsFileProblem); a file that
// turns bad during a run leaves the values read last in force, so it never unlocks the saver.
class QtSettingsStore final : public SettingsStore {
public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& text) override;

    // "" when the settings file may be read now; else a German sentence why not.
    std::string Problem() const;
    static std::string FileName();

private:
    std::map<std::string, std::string> lastRead_;
};

} // namespace orvel
