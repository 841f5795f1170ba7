#include "forms/FormLayout.h"

#include <array>
#include <cmath>

namespace orvel {
namespace {

using K = ControlKind;

constexpr std::array kOptionen = {
    ControlDef{"lblMasse", K::Label, "Masse eines Objekts:", {120, 180, 1575, 255}, 0},
    ControlDef{"txtMasse", K::TextBox, "", {1920, 120, 1455, 375}, 1, kRightAligned},
    ControlDef{"lblAnzahl", K::Label, "Anzahl der Objekte:", {120, 660, 1455, 255}, 2},
    ControlDef{"txtAnzahl", K::TextBox, "", {1920, 600, 1455, 375}, 3, kRightAligned},
    ControlDef{"lblZeit", K::Label, "Berechnungsintervall:", {120, 1140, 1575, 255}, 4},
    ControlDef{"txtZeit", K::TextBox, "", {1920, 1080, 1455, 375}, 5, kRightAligned},
    ControlDef{"lblLambda", K::Label, "Dichte/kritische Dichte:", {120, 1620, 1695, 255}, 6},
    ControlDef{"txtLambda", K::TextBox, "", {1920, 1560, 1455, 375}, 7, kRightAligned},
    ControlDef{"lblRadius", K::Label, "Anfangsradius:", {120, 2100, 1095, 255}, 8},
    ControlDef{"txtRadius", K::TextBox, "", {1920, 2040, 1455, 375}, 9, kRightAligned},
    ControlDef{
        "chkRot", K::CheckBox, "Objekte in der Darstellung rotieren", {120, 2520, 2775, 375}, 10},
    ControlDef{"lblTheta", K::Label, "Theta:", {120, 3060, 495, 255}, 11},
    ControlDef{"txtTheta", K::TextBox, "0", {720, 3000, 975, 375}, 12, kRightAligned},
    ControlDef{"lblPhi", K::Label, "Phi:", {2040, 3060, 375, 255}, 13},
    ControlDef{"txtPhi", K::TextBox, "0", {2400, 3000, 975, 375}, 14, kRightAligned},
    ControlDef{"chkLinien",
               K::CheckBox,
               "Geschwindigkeit durch Linien darstellen",
               {120, 3480, 3135, 375},
               15},
    ControlDef{"cmdDatei", K::Button, "Ein/Ausgabe-Datei", {120, 3960, 1575, 375}, 16},
    ControlDef{"cmdAnzeigen", K::Button, "Positionen anzeigen", {1800, 3960, 1575, 375}, 17},
    ControlDef{"cmdOK", K::Button, "OK", {3600, 120, 1215, 375}, 18, kDefaultButton},
    ControlDef{"cmdAbbrechen", K::Button, "Abbrechen", {3600, 600, 1215, 375}, 19, kCancelButton},
    // The saver's password protects the saver only; the dialog that sets run parameters is
    // where users look, so it says so beside the buttons. Soft hyphens mark where the long
    // words may break.
    ControlDef{"lblHinweis",
               K::Label,
               "Das Passwort des Bildschirm\u00ADschoners ersetzt nicht die Bildschirm\u00ADsperre "
               "des Systems.",
               {3600, 2520, 1215, 1335},
               20,
               kWrapping},
};

constexpr std::array kPWEingabe = {
    ControlDef{"lblNeu", K::Label, "Neues Passwort:", {120, 180, 1215, 255}, 0},
    ControlDef{"txtNeu", K::TextBox, "", {1440, 120, 2415, 375}, 1, kMasked},
    ControlDef{"lblBestätigung", K::Label, "Bestätigung:", {120, 660, 975, 255}, 2},
    ControlDef{"txtBestätigung", K::TextBox, "", {1440, 600, 2415, 375}, 3, kMasked},
    ControlDef{"cmdOK", K::Button, "OK", {3960, 120, 1215, 375}, 4, kDefaultButton},
    ControlDef{"cmdAbbrechen", K::Button, "Abbrechen", {3960, 600, 1215, 375}, 5, kCancelButton},
};

constexpr std::array kPWAbfrage = {
    ControlDef{"cmdOK", K::Button, "OK", {720, 600, 1215, 375}, 0, kDefaultButton},
    ControlDef{"txtPasswort", K::TextBox, "", {120, 120, 2415, 375}, 1, kMasked},
    // Said only when the stored password is one that no typed password can match.
    ControlDef{"lblHinweis", K::Label, "", {120, 1080, 2370, 1200}, 2, kWrapping | kOnDemand},
};

// Greek letters shown directly; the angle labels show whole degrees.
constexpr std::array kAnzeige = {
    ControlDef{"lblTheta", K::Label, "θ:", {120, 0, 255, 375}, 0},
    ControlDef{"lblTheta2", K::Label, "0°", {360, 0, 855, 375}, 1, kRightAligned},
    ControlDef{"lblPhi", K::Label, "φ:", {1440, 0, 255, 375}, 2},
    ControlDef{"lblPhi2", K::Label, "0°", {1680, 0, 855, 375}, 3, kRightAligned},
};

} // namespace

const ControlDef* FormDef::Find(std::string_view control) const {
    for (const ControlDef& c : controls)
        if (c.name == control) return &c;
    return nullptr;
}

namespace forms {
const FormDef frmOptionen{"frmOptionen", "Einstellungen", 4890, 4410, 2760, 3750, kOptionen};
const FormDef frmPWEingabe{"frmPWEingabe", "Passwort-Eingabe", 5250, 1050, 2760, 3750, kPWEingabe};
const FormDef frmPWAbfrage{"frmPWAbfrage", "Passwort-Abfrage", 2610, 1050, 2760, 3750, kPWAbfrage};
const FormDef frmAnzeige{"frmAnzeige", "Objektpositionen", 4680, 3885, 0, 0, kAnzeige};
} // namespace forms

int TwipsToPixels(double twips, double dpi) {
    return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

double PixelsToTwips(double pixels, double dpi) {
    return pixels * kTwipsPerInch / dpi;
}

} // namespace orvel
