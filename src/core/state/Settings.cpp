#include "state/Settings.h"

namespace orvel {

std::string ReadSetting(SettingsStore& s, const std::string& key, const std::string& defaultText) {
    auto v = s.Get(key);
    return v ? *v : defaultText;
}

std::string ReadSetting(SettingsStore& s, const std::string& key, double defaultNumber,
                        const NumberLocale& loc) {
    auto v = s.Get(key);
    return v ? *v : NumberToText(defaultNumber, loc);
}

std::string ReadSetting(SettingsStore& s, const std::string& key, bool defaultBool) {
    auto v = s.Get(key);
    return v ? *v : BooleanToText(defaultBool);
}

std::string ReadSetting(SettingsStore& s, const SettingDef& def, DefaultsOf whose,
                        const NumberLocale& loc) {
    auto v = s.Get(def.key);
    return v ? *v : DefaultText(def, whose, loc);
}

bool WriteSetting(SettingsStore& s, const std::string& key, const std::string& text) {
    return s.Set(key, text);
}

} // namespace orvel
