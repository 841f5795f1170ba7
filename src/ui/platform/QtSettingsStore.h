#pragma once
#include "state/Settings.h"

namespace orvel {

// The per-user store: QSettings in its native format, organisation and application
// "OrvelBS", group "Einstellungen" (on Linux $XDG_CONFIG_HOME/OrvelBS/OrvelBS.conf).
class QtSettingsStore final : public SettingsStore {
public:
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& text) override;
};

} // namespace orvel
