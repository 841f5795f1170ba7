#pragma once
// What the settings dialog decides, without a window: the texts and check states of its boxes,
// loading them from the store, the checks before anything is stored, storing all of them or
// none, which boxes are enabled, and the angles handed to the viewer and back.
#include "run/Services.h"
#include "state/ModSCR.h"
#include "state/SettingsTable.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

enum class FieldKind {
    Number, // a number box that shows the stored text as it is
    Angle,  // an angle box: degrees in the box, radians in the store and in Theta / Phi
    Check,  // a check box
};

// One box of the dialog and the setting it edits.
struct SettingsField {
    std::string_view control;
    const SettingDef* setting;
    FieldKind kind;
    std::string_view disabledBy = {}; // a check box that disables this box while checked
};

// Every box, in the order in which OK converts and stores them. Adding a box: a row here and a
// row in the form's layout table (forms::frmOptionen), from which both front ends build it.
std::span<const SettingsField> SettingsFields();

class SettingsForm {
public:
    SettingsForm(SettingsStore& store, NumberLocale locale);

    // Load of the form: Theta and Phi of m from the store; each number box shows its stored
    // text as it is (or the dialog's default); check boxes are checked for a stored "True".
    // The angle boxes are filled by Activate; an angle whose stored text does not convert (a
    // "0,5" written under another locale) leaves 0 in m and its box shows that text as it is,
    // so that OK names the box instead of storing a 0 nobody typed.
    void Load(ModSCR& m);
    // Activate of the form: the angle boxes show m's Theta and Phi in degrees (a box that
    // shows an unreadable stored text keeps it until the viewer has been opened).
    void Activate(const ModSCR& m);

    const std::string& Text(std::string_view control) const;
    void SetText(std::string_view control, std::string text);
    bool Checked(std::string_view control) const;
    void SetChecked(std::string_view control, bool checked);
    bool Enabled(std::string_view control) const;

    // OK: every box is converted before anything is written, so a bad entry stores nothing:
    // the first bad box in store order is named in a warning and gets the focus, and the
    // dialog stays. Otherwise every setting is written; a store that fails is said in a
    // warning and the dialog stays, so that the entries are not lost.
    struct Outcome {
        bool done = false;           // OK: stored, the dialog closes; Anzeigen: the viewer opens
        std::string_view focus = {}; // the box to focus after a refusal
    };
    Outcome Ok(MessageBoxService& messages) const;

    // "Positionen anzeigen": the angle boxes are converted (a bad one is refused as on OK);
    // then VelocityLines from chkLinien, Theta and Phi from the angle boxes, in radians.
    Outcome PrepareViewer(ModSCR& m, MessageBoxService& messages);

    // The warnings, in German.
    static std::string NoNumberText(const SettingDef& def);
    static std::string NotStoredText();

private:
    struct Box {
        const SettingsField* field;
        std::string text;
        bool checked = false;
        bool showsStored = false; // an angle box with its stored text, which does not convert
    };
    const Box& BoxOf(std::string_view control) const;
    Box& BoxOf(std::string_view control);
    // The box's value (a count: its whole part, within the setting's range), or a refusal.
    struct Value {
        double number = 0;
        std::string refusal; // the warning; empty when the value is good
    };
    Value Convert(const Box& box) const;
    Outcome Refuse(const Box& box, const std::string& warning, MessageBoxService& messages) const;

    SettingsStore& store_;
    NumberLocale locale_;
    std::vector<Box> boxes_;
};

} // namespace orvel
