#include "forms/SettingsForm.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace orvel {
namespace {

namespace k = settings;
// Store order: the numbers, the two switches, then the angles.
const std::array kFields = {
    SettingsField{"txtMasse", &k::Masse, FieldKind::Number},
    SettingsField{"txtAnzahl", &k::Anzahl, FieldKind::Number},
    SettingsField{"txtRadius", &k::Radius, FieldKind::Number},
    SettingsField{"txtLambda", &k::Lambda, FieldKind::Number},
    SettingsField{"txtZeit", &k::Zeit, FieldKind::Number},
    SettingsField{"chkRot", &k::Rotieren, FieldKind::Check},
    SettingsField{"chkLinien", &k::Linien, FieldKind::Check},
    // With a turning view the stored angles are not used; the boxes keep their texts.
    SettingsField{"txtTheta", &k::Theta, FieldKind::Angle, "chkRot"},
    SettingsField{"txtPhi", &k::Phi, FieldKind::Angle, "chkRot"},
};

} // namespace

std::span<const SettingsField> SettingsFields() {
    return kFields;
}

SettingsForm::SettingsForm(SettingsStore& store, NumberLocale locale)
    : store_(store), locale_(std::move(locale)) {
    for (const SettingsField& f : kFields) boxes_.push_back({&f, std::string(), false});
}

void SettingsForm::Load(ModSCR& m) {
    auto read = [&](const SettingDef& def) {
        return ReadSetting(store_, def, DefaultsOf::Dialog, locale_);
    };
    auto angle = [&](std::string_view control, double& into) {
        Box& b = BoxOf(control);
        const std::string text = read(*b.field->setting);
        const auto x = TextToNumber(text, locale_);
        b.showsStored = !x || !std::isfinite(*x);
        into = b.showsStored ? 0.0 : *x;
        if (b.showsStored) b.text = text;
    };
    angle("txtTheta", m.Theta);
    angle("txtPhi", m.Phi);
    for (Box& b : boxes_) {
        if (b.field->kind == FieldKind::Number) b.text = read(*b.field->setting);
        if (b.field->kind == FieldKind::Check)
            b.checked = TextToBoolean(read(*b.field->setting)).value_or(false);
    }
}

void SettingsForm::Activate(const ModSCR& m) {
    auto show = [&](std::string_view control, double radians) {
        Box& b = BoxOf(control);
        if (!b.showsStored) b.text = NumberToText(RadiansToDegrees(radians), locale_);
    };
    show("txtTheta", m.Theta);
    show("txtPhi", m.Phi);
}

const SettingsForm::Box& SettingsForm::BoxOf(std::string_view control) const {
    for (const Box& b : boxes_)
        if (b.field->control == control) return b;
    throw std::out_of_range("no box " + std::string(control) + " in the settings dialog");
}

SettingsForm::Box& SettingsForm::BoxOf(std::string_view control) {
    return const_cast<Box&>(static_cast<const SettingsForm*>(this)->BoxOf(control));
}

const std::string& SettingsForm::Text(std::string_view control) const {
    return BoxOf(control).text;
}

void SettingsForm::SetText(std::string_view control, std::string text) {
    BoxOf(control).text = std::move(text);
}

bool SettingsForm::Checked(std::string_view control) const {
    return BoxOf(control).checked;
}

void SettingsForm::SetChecked(std::string_view control, bool checked) {
    BoxOf(control).checked = checked;
}

bool SettingsForm::Enabled(std::string_view control) const {
    const Box& b = BoxOf(control);
    return b.field->disabledBy.empty() || !Checked(b.field->disabledBy);
}

std::string SettingsForm::NoNumberText(const SettingDef& def) {
    return "Bitte bei „" + def.label + "“ eine Zahl eingeben.";
}

std::string SettingsForm::NotStoredText() {
    return "Die Einstellungen konnten nicht gespeichert werden.";
}

SettingsForm::Value SettingsForm::Convert(const Box& box) const {
    const SettingDef& def = *box.field->setting;
    const auto x = TextToNumber(box.text, locale_);
    if (!x || !std::isfinite(*x)) return {0, NoNumberText(def)};
    if (def.kind != SettingKind::Count) return {*x, {}};
    const double count = std::floor(*x);
    if (count >= def.min && count <= def.max) return {count, {}};
    return {0, "Bitte bei „" + def.label + "“ eine Zahl " + RangeText(def, locale_) + " eingeben."};
}

SettingsForm::Outcome SettingsForm::Refuse(const Box& box, const std::string& warning,
                                           MessageBoxService& messages) const {
    messages.Warn(warning);
    return {false, box.field->control};
}

SettingsForm::Outcome SettingsForm::Ok(MessageBoxService& messages) const {
    std::vector<std::string> texts;
    for (const Box& b : boxes_) {
        const SettingDef& def = *b.field->setting;
        if (b.field->kind == FieldKind::Check) {
            texts.push_back(StoredText(def, b.checked ? 1 : 0, locale_));
            continue;
        }
        const Value v = Convert(b);
        if (!v.refusal.empty()) return Refuse(b, v.refusal, messages);
        const double stored =
            b.field->kind == FieldKind::Angle ? DegreesToRadians(v.number) : v.number;
        texts.push_back(StoredText(def, stored, locale_));
    }
    bool stored = true;
    for (std::size_t i = 0; i < boxes_.size(); ++i)
        stored &= WriteSetting(store_, boxes_[i].field->setting->key, texts[i]);
    if (!stored) {
        messages.Warn(NotStoredText());
        return {};
    }
    return {true};
}

SettingsForm::Outcome SettingsForm::PrepareViewer(ModSCR& m, MessageBoxService& messages) {
    Box& theta = BoxOf("txtTheta");
    Box& phi = BoxOf("txtPhi");
    const Value t = Convert(theta);
    if (!t.refusal.empty()) return Refuse(theta, t.refusal, messages);
    const Value p = Convert(phi);
    if (!p.refusal.empty()) return Refuse(phi, p.refusal, messages);
    theta.showsStored = phi.showsStored = false; // the viewer's angles come back into them
    m.VelocityLines = Checked("chkLinien");
    m.Theta = DegreesToRadians(t.number);
    m.Phi = DegreesToRadians(p.number);
    return {true};
}

} // namespace orvel
