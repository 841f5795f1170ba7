#pragma once
#include "state/Conversions.h"

#include <array>
#include <limits>
#include <string>

namespace orvel {

// What a stored text holds. Text keys have no numeric default: the caller knows it.
enum class SettingKind {
    Text,   // taken as it is
    Number, // a decimal number in the user's format
    Count,  // a whole number within [min, max]
    Flag,   // "True" or "False"
};

// One entry of the store's section "Einstellungen". A run and the settings dialog show
// different values while a key was never written, so each has its own default.
struct SettingDef {
    std::string key;
    SettingKind kind = SettingKind::Text;
    double runDefault = 0;    // Flag: 0 is False
    double dialogDefault = 0; // Flag: 0 is False
    std::string label;        // the dialog's name of the field, in its warnings
    double min = -std::numeric_limits<double>::infinity(); // Count only
    double max = std::numeric_limits<double>::infinity();
};

// The table. Adding a key: a row here and in kAll, then its reader in the run
// (run/InitObjects.cpp) and its box in the settings dialog (forms/SettingsForm.cpp and the
// form's table in forms/FormLayout.cpp).
namespace settings {
using K = SettingKind;
//                                 key         kind       run   dialog label
inline const SettingDef Passwort{"Passwort", K::Text, 0, 0, "Passwort"};
inline const SettingDef Datei{"Datei", K::Text, 0, 0, "Datei"};
inline const SettingDef Zeit{"Zeit", K::Number, 1, 2, "Berechnungsintervall"};
inline const SettingDef Masse{"Masse", K::Number, 5e25, 5e25, "Masse eines Objekts"};
inline const SettingDef Radius{"Radius", K::Number, 1, 1e15, "Anfangsradius"};
inline const SettingDef Rotieren{"rotieren", K::Flag, 0, 0, "rotieren"};
inline const SettingDef Linien{"Linien", K::Flag, 0, 0, "Linien"};
inline const SettingDef Theta{"Theta", K::Number, 0, 0, "Theta"};
inline const SettingDef Phi{"Phi", K::Number, 0, 0, "Phi"};
inline const SettingDef Anzahl{"Anzahl", K::Count, 100, 100, "Anzahl der Objekte", 1, 32767};
inline const SettingDef Lambda{"Lambda", K::Number, 1, 1, "Dichte/kritische Dichte"};

// Every key, in the order of the store's section.
inline const std::array<const SettingDef*, 11> kAll{
    &Passwort, &Datei, &Zeit, &Masse, &Radius, &Rotieren, &Linien, &Theta, &Phi, &Anzahl, &Lambda};
} // namespace settings

// Whose default fills in a key that was never written.
enum class DefaultsOf { Run, Dialog };

// The default's stored form: the number in the user's format, or "True"/"False".
std::string DefaultText(const SettingDef& def, DefaultsOf whose, const NumberLocale& loc);

// A value in its stored form (Number and Count: the number; Flag: non-zero is True).
std::string StoredText(const SettingDef& def, double value, const NumberLocale& loc);

// The range as the dialog and the run say it: "von 1 bis 32767".
std::string RangeText(const SettingDef& def, const NumberLocale& loc);

} // namespace orvel
