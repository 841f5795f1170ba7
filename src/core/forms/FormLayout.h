#pragma once
// The forms' design: every control with its kind, designed text, place in twips (1/1440 inch)
// and tab index, the one table that each front end lays its dialogs out from.
#include <span>
#include <string_view>

namespace orvel {

enum class ControlKind { Label, TextBox, CheckBox, Button };

// How a control behaves beyond its kind; bits, combined with |.
enum ControlStyle : unsigned {
    kPlain = 0,
    kRightAligned = 1u << 0,  // a number box
    kMasked = 1u << 1,        // every character shown as "*"
    kDefaultButton = 1u << 2, // Enter presses it wherever no other button has the focus
    kCancelButton = 1u << 3,  // Escape presses it
    kWrapping = 1u << 4,      // a label of several lines
    kOnDemand = 1u << 5,      // hidden until the form has something to say there; the form
                              // then grows down to the control's bottom plus the margin
};

struct TwipRect {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

struct ControlDef {
    std::string_view name; // the control's name, also its object name in each front end
    ControlKind kind;
    std::string_view text; // designed text, UTF-8
    TwipRect rect;         // in the form's client area
    int tabIndex;          // focusable controls take the focus in increasing order
    unsigned style = kPlain;
};

struct FormDef {
    std::string_view name, caption;
    int width, height; // client area, twips
    int left, top;     // opening position from the screen's top-left corner, twips
    std::span<const ControlDef> controls;

    const ControlDef* Find(std::string_view control) const;
};

inline constexpr int kFormMarginTwips = 120; // between a form's edge and its controls

namespace forms {
extern const FormDef frmOptionen;  // Einstellungen
extern const FormDef frmPWEingabe; // Passwort-Eingabe
extern const FormDef frmPWAbfrage; // Passwort-Abfrage
extern const FormDef frmAnzeige;   // Objektpositionen: the restored drawing area and its labels
} // namespace forms

inline constexpr double kTwipsPerInch = 1440.0;

// Twips to pixels at the given resolution, rounded to the nearest pixel, and back.
int TwipsToPixels(double twips, double dpi);
double PixelsToTwips(double pixels, double dpi);

} // namespace orvel
