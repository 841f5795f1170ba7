#include "state/SettingsTable.h"

namespace orvel {

std::string StoredText(const SettingDef& def, double value, const NumberLocale& loc) {
    switch (def.kind) {
    case SettingKind::Flag:
        return BooleanToText(value != 0);
    case SettingKind::Number:
    case SettingKind::Count:
        return NumberToText(value, loc);
    case SettingKind::Text:
        break;
    }
    return std::string();
}

std::string DefaultText(const SettingDef& def, DefaultsOf whose, const NumberLocale& loc) {
    return StoredText(def, whose == DefaultsOf::Run ? def.runDefault : def.dialogDefault, loc);
}

std::string RangeText(const SettingDef& def, const NumberLocale& loc) {
    return "von " + NumberToText(def.min, loc) + " bis " + NumberToText(def.max, loc);
}

} // namespace orvel
