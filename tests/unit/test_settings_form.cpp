// The settings dialog's decisions without a window: what the boxes show, what OK stores (all
// or nothing), which box a refusal names and focuses, and what the viewer is handed.
#include "forms/FormLayout.h"
#include "forms/SettingsForm.h"

#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

using namespace orvel;

namespace {

using Store = std::map<std::string, std::string>;

const Store kDefaultsStored = {{"Masse", "5E+25"},  {"Anzahl", "100"}, {"Radius", "1E+15"},
                               {"Lambda", "1"},     {"Zeit", "2"},     {"rotieren", "False"},
                               {"Linien", "False"}, {"Theta", "0"},    {"Phi", "0"}};

// A store whose writes fail from the n-th on.
class FailingSettings final : public MemorySettings {
public:
    explicit FailingSettings(int okWrites) : okWrites_(okWrites) {}
    bool Set(const std::string& key, const std::string& text) override {
        if (okWrites_-- <= 0) return false;
        return MemorySettings::Set(key, text);
    }

private:
    int okWrites_;
};

// The dialog as Main opens it: Load, then Activate.
struct Dialog {
    explicit Dialog(std::string separator = ".", Store preset = {}, SettingsStore* other = nullptr)
        : form(other ? *other : settings, NumberLocale{separator}) {
        settings.values = std::move(preset);
        form.Load(m);
        form.Activate(m);
    }
    MemorySettings settings;
    RecordingMessageBox messages;
    ModSCR m;
    SettingsForm form;
};

} // namespace

TEST(SettingsForm, NothingStoredShowsTheDefaultsAndOkStoresThem) {
    Dialog d;
    const std::vector<std::pair<const char*, const char*>> shown = {
        {"txtMasse", "5E+25"},  {"txtAnzahl", "100"}, {"txtZeit", "2"}, {"txtLambda", "1"},
        {"txtRadius", "1E+15"}, {"txtTheta", "0"},    {"txtPhi", "0"}};
    for (const auto& [box, text] : shown) EXPECT_EQ(d.form.Text(box), text) << box;
    EXPECT_FALSE(d.form.Checked("chkRot"));
    EXPECT_FALSE(d.form.Checked("chkLinien"));
    EXPECT_TRUE(d.form.Enabled("txtTheta") && d.form.Enabled("txtPhi"));
    EXPECT_TRUE(d.settings.values.empty()); // loading wrote nothing

    const auto r = d.form.Ok(d.messages);
    EXPECT_TRUE(r.done);
    EXPECT_EQ(d.settings.values, kDefaultsStored);
    EXPECT_TRUE(d.messages.shown.empty());
}

TEST(SettingsForm, LoadShowsStoredTextsAsTheyAreAndTheAnglesInDegrees) {
    Dialog d(".", {{"Masse", "7.50"},
                   {"Anzahl", "12"},
                   {"Linien", "True"},
                   {"rotieren", " true"},
                   {"Theta", "1.5707963267949"},
                   {"Phi", "-0.785398163397448"}});
    EXPECT_EQ(d.form.Text("txtMasse"), "7.50");
    EXPECT_EQ(d.form.Text("txtAnzahl"), "12");
    EXPECT_EQ(d.form.Text("txtRadius"), "1E+15");
    EXPECT_TRUE(d.form.Checked("chkLinien"));
    EXPECT_TRUE(d.form.Checked("chkRot"));
    EXPECT_FALSE(d.form.Enabled("txtTheta") || d.form.Enabled("txtPhi"));
    EXPECT_TRUE(d.form.Enabled("txtMasse"));
    EXPECT_EQ(d.m.Theta, 1.5707963267949);
    EXPECT_EQ(d.m.Phi, -0.785398163397448);
    EXPECT_EQ(d.form.Text("txtPhi"), "-45");
}

TEST(SettingsForm, OkConvertsEveryNumber) {
    const struct {
        const char *separator, *box, *typed, *key, *stored;
    } rows[] = {
        {".", "txtAnzahl", "12.7", "Anzahl", "12"},
        {".", "txtAnzahl", "3.2767E+04", "Anzahl", "32767"},
        {".", "txtMasse", "5e25", "Masse", "5E+25"},
        {".", "txtMasse", " 7.50 ", "Masse", "7.5"},
        {".", "txtZeit", "0.5", "Zeit", "0.5"},
        {".", "txtRadius", "1000000000000000", "Radius", "1E+15"},
        {".", "txtLambda", "-2.50", "Lambda", "-2.5"},
        {".", "txtTheta", "90", "Theta", "1.5707963267949"},
        {".", "txtPhi", "-180", "Phi", "-3.14159265358979"},
        {",", "txtAnzahl", "12,7", "Anzahl", "12"},
        {",", "txtZeit", "0,5", "Zeit", "0,5"},
        {",", "txtTheta", "90", "Theta", "1,5707963267949"},
    };
    for (const auto& r : rows) {
        Dialog d(r.separator);
        d.form.SetText(r.box, r.typed);
        EXPECT_TRUE(d.form.Ok(d.messages).done) << r.box << " " << r.typed;
        EXPECT_TRUE(d.messages.shown.empty());
        EXPECT_EQ(d.settings.values[r.key], r.stored) << r.box << " " << r.typed;
        EXPECT_EQ(d.settings.values.size(), kDefaultsStored.size());
        EXPECT_EQ(d.m.Theta, 0.0); // OK changes no module value
    }
}

TEST(SettingsForm, ABadBoxIsNamedFocusedAndStoresNothing) {
    const struct {
        const char *box, *typed, *field;
    } rows[] = {
        {"txtMasse", "abc", "Masse eines Objekts"},
        {"txtMasse", "1E+999", "Masse eines Objekts"},
        {"txtAnzahl", "40000", "Anzahl der Objekte"},
        {"txtAnzahl", "0.9", "Anzahl der Objekte"},
        {"txtAnzahl", "-2", "Anzahl der Objekte"},
        {"txtZeit", "", "Berechnungsintervall"},
        {"txtLambda", "1,5", "Dichte/kritische Dichte"},
        {"txtRadius", "1E+15 m", "Anfangsradius"},
        {"txtTheta", "neunzig", "Theta"},
        {"txtPhi", "1e", "Phi"},
    };
    for (const auto& r : rows) {
        Dialog d;
        d.form.SetText(r.box, r.typed);
        const auto out = d.form.Ok(d.messages);
        EXPECT_FALSE(out.done) << r.box;
        EXPECT_EQ(out.focus, r.box);
        EXPECT_TRUE(d.settings.values.empty()) << r.box;
        ASSERT_EQ(d.messages.shown.size(), 1u) << r.box;
        EXPECT_EQ(d.messages.shown[0].icon, MsgIcon::Warning);
        EXPECT_NE(d.messages.shown[0].text.find(std::string("„") + r.field + "“"),
                  std::string::npos)
            << d.messages.shown[0].text;
        // Once corrected, OK stores everything.
        d.form.SetText(r.box, std::string(r.box) == "txtAnzahl" ? "100" : "1");
        EXPECT_TRUE(d.form.Ok(d.messages).done);
        EXPECT_EQ(d.settings.values.size(), kDefaultsStored.size());
    }
    Dialog d;
    d.form.SetText("txtAnzahl", "0");
    d.form.Ok(d.messages);
    EXPECT_EQ(d.messages.shown.at(0).text,
              "Bitte bei „Anzahl der Objekte“ eine Zahl von 1 bis 32767 eingeben.");
}

// With several bad boxes, the first in the order that OK stores them is named.
TEST(SettingsForm, TheFirstBadBoxInStoreOrderIsNamed) {
    const struct {
        std::vector<const char*> bad;
        const char* named;
    } rows[] = {
        {{"txtZeit", "txtRadius"}, "txtRadius"}, {{"txtZeit", "txtLambda"}, "txtLambda"},
        {{"txtPhi", "txtMasse"}, "txtMasse"},    {{"txtPhi", "txtTheta", "txtZeit"}, "txtZeit"},
        {{"txtPhi", "txtTheta"}, "txtTheta"},
    };
    for (const auto& r : rows) {
        Dialog d;
        for (const char* box : r.bad) d.form.SetText(box, "x");
        EXPECT_EQ(d.form.Ok(d.messages).focus, r.named);
        EXPECT_EQ(d.messages.shown.size(), 1u);
        EXPECT_TRUE(d.settings.values.empty());
    }
}

TEST(SettingsForm, AStoreThatFailsIsSaidAndTheDialogStays) {
    FailingSettings failing(3);
    Dialog d(".", {}, &failing);
    const auto r = d.form.Ok(d.messages);
    EXPECT_FALSE(r.done);
    EXPECT_TRUE(r.focus.empty());
    ASSERT_EQ(d.messages.shown.size(), 1u);
    EXPECT_EQ(d.messages.shown[0].text, "Die Einstellungen konnten nicht gespeichert werden.");
}

TEST(SettingsForm, AnglesComeBackInDegreesWithTheirLastBits) {
    const struct {
        const char *separator, *typed, *shownAgain;
    } rows[] = {
        {".", "90", "90.0000000000002"}, {",", "90", "90,0000000000002"}, {",", "12,5", "12,5"}};
    for (const auto& r : rows) {
        Dialog first(r.separator);
        first.form.SetText("txtTheta", r.typed);
        ASSERT_TRUE(first.form.Ok(first.messages).done);
        Dialog again(r.separator, first.settings.values);
        EXPECT_EQ(again.form.Text("txtTheta"), r.shownAgain);
    }
}

TEST(SettingsForm, RotationDisablesTheAngleBoxesWhichAreStoredAnyway) {
    Dialog d;
    d.form.SetText("txtTheta", "30");
    d.form.SetChecked("chkRot", true);
    EXPECT_FALSE(d.form.Enabled("txtTheta") || d.form.Enabled("txtPhi"));
    EXPECT_EQ(d.form.Text("txtTheta"), "30");
    d.form.SetChecked("chkRot", false);
    EXPECT_TRUE(d.form.Enabled("txtTheta") && d.form.Enabled("txtPhi"));
    d.form.SetChecked("chkRot", true);
    ASSERT_TRUE(d.form.Ok(d.messages).done);
    EXPECT_EQ(d.settings.values["rotieren"], "True");
    EXPECT_EQ(d.settings.values["Theta"], NumberToText(30 * std::atan(1.0) / 45, {"."}));
}

// Whatever a damaged store holds, the dialog opens; a number key's text is shown as stored and
// refused on OK with nothing written; a Boolean or angle that does not convert opens as
// unchecked or 0 and OK then stores a clean value.
TEST(SettingsForm, BadStoredTextsNeverHalfStore) {
    const char* texts[] = {"", "abc", "1e999", "NaN", "-1", "40000", "0,5", "True ", "yes"};
    for (const char* key :
         {"Masse", "Radius", "Lambda", "Zeit", "Anzahl", "rotieren", "Linien", "Theta", "Phi"}) {
        for (const char* t : texts) {
            const std::string k = key, tx = t;
            Store preset = kDefaultsStored;
            preset[k] = tx;
            Dialog d(".", preset);
            const bool done = d.form.Ok(d.messages).done;
            SCOPED_TRACE(k + " = '" + tx + "'");
            if (k == "rotieren" || k == "Linien") {
                EXPECT_TRUE(done);
                EXPECT_EQ(d.settings.values[k], tx == "True " ? "True" : "False");
            } else if ((k == "Theta" || k == "Phi") && (tx == "-1" || tx == "40000")) {
                // -1 rad is shown in degrees and stored back in radians, to 15 digits.
                EXPECT_TRUE(done);
                const double stored = TextToNumber(d.settings.values[k], {"."}).value();
                EXPECT_NEAR(stored, std::stod(tx), 1e-9 * std::fabs(std::stod(tx)));
            } else if (k == "Theta" || k == "Phi") {
                // An angle that does not convert is shown as stored, and OK names its box.
                EXPECT_EQ(d.form.Text(k == "Theta" ? "txtTheta" : "txtPhi"), tx);
                EXPECT_FALSE(done);
                EXPECT_EQ(d.settings.values, preset);
                ASSERT_EQ(d.messages.shown.size(), 1u);
                EXPECT_NE(d.messages.shown[0].text.find(k), std::string::npos);
            } else if ((tx == "-1" || tx == "40000") && k != "Anzahl") {
                EXPECT_TRUE(done);
                EXPECT_EQ(d.settings.values[k], tx);
            } else {
                EXPECT_FALSE(done);
                EXPECT_EQ(d.settings.values, preset);
                EXPECT_EQ(d.messages.shown.size(), 1u);
            }
        }
    }
}

TEST(SettingsForm, TheViewerGetsTheBoxesAnglesAndLinesAndGivesTheAnglesBack) {
    Dialog d(",", {{"Linien", "False"}, {"Theta", "0,5"}});
    d.form.SetText("txtTheta", "90");
    d.form.SetText("txtPhi", "-22,5");
    d.form.SetChecked("chkLinien", true);
    ASSERT_TRUE(d.form.PrepareViewer(d.m, d.messages).done);
    EXPECT_EQ(d.m.Theta, 90 * std::atan(1.0) / 45);
    EXPECT_EQ(d.m.Phi, -22.5 * std::atan(1.0) / 45);
    EXPECT_TRUE(d.m.VelocityLines);
    d.m.Theta = std::atan(1.0) * 4; // the viewer turned the view
    d.m.Phi = 0;
    d.form.Activate(d.m);
    EXPECT_EQ(d.form.Text("txtTheta"), "180");
    EXPECT_EQ(d.form.Text("txtPhi"), "0");
    EXPECT_EQ(d.settings.values.size(), 2u); // nothing stored
    EXPECT_EQ(d.settings.values["Theta"], "0,5");
}

// Switched from German to English: a stored "0,5" is no number any more. Its box shows it as
// stored until the viewer hands angles back; the other angle is shown in degrees as usual.
TEST(SettingsForm, AnAngleStoredUnderAnotherLocaleIsShownAsStored) {
    Dialog d(".", {{"Theta", "0,5"}, {"Phi", "0.5"}});
    EXPECT_EQ(d.form.Text("txtTheta"), "0,5");
    EXPECT_EQ(d.m.Theta, 0);
    EXPECT_EQ(d.form.Text("txtPhi"), NumberToText(0.5 * 45 / std::atan(1.0), {"."}));
    d.form.Activate(d.m); // activated again (a message box closed): the box keeps it
    EXPECT_EQ(d.form.Text("txtTheta"), "0,5");
    const auto refused = d.form.PrepareViewer(d.m, d.messages);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.focus, "txtTheta");

    d.form.SetText("txtTheta", "30");
    ASSERT_TRUE(d.form.PrepareViewer(d.m, d.messages).done);
    d.m.Theta = std::atan(1.0); // the viewer turned the view
    d.form.Activate(d.m);
    EXPECT_EQ(d.form.Text("txtTheta"), "45");
}

TEST(SettingsForm, TheViewerIsRefusedABadAngle) {
    Dialog d;
    d.m.Theta = 0.25;
    d.form.SetText("txtPhi", "x");
    d.form.SetText("txtMasse", "kein Problem hier"); // only the angles are converted
    d.form.SetChecked("chkLinien", true);
    const auto r = d.form.PrepareViewer(d.m, d.messages);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.focus, "txtPhi");
    ASSERT_EQ(d.messages.shown.size(), 1u);
    EXPECT_NE(d.messages.shown[0].text.find("Phi"), std::string::npos);
    EXPECT_EQ(d.m.Theta, 0.25);
    EXPECT_FALSE(d.m.VelocityLines);
    EXPECT_EQ(d.form.Text("txtPhi"), "x");
}

// Every box of the table is a control of the form's layout, of the matching kind.
TEST(SettingsForm, EveryFieldIsAControlOfTheForm) {
    for (const SettingsField& f : SettingsFields()) {
        const ControlDef* c = forms::frmOptionen.Find(f.control);
        ASSERT_NE(c, nullptr) << f.control;
        EXPECT_EQ(c->kind,
                  f.kind == FieldKind::Check ? ControlKind::CheckBox : ControlKind::TextBox)
            << f.control;
        if (f.kind != FieldKind::Check) {
            EXPECT_TRUE(c->style & kRightAligned) << f.control;
        }
    }
}
