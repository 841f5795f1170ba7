#include "dialogs/frmOptionen.h"

#include "dialogs/ObjectFileChooser.h"
#include "platform/DialogFrame.h"
#include "platform/TwipLayout.h"
#include "ui_frmOptionen.h"

#include <QShowEvent>
#include <cmath>

namespace orvel {
namespace {

constexpr int kLeftTwips = 2760; // opening position, from the screen's top-left corner
constexpr int kTopTwips = 3750;

// A text the program puts into a box shows from its start (a long number's digits trail
// off to the right), whatever the box's alignment.
void ShowText(QLineEdit* box, const std::string& text) {
    box->setText(QString::fromStdString(text));
    box->setCursorPosition(0);
}

std::string TextOf(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace

frmOptionen::frmOptionen(ModSCR& m, Services& services, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_(m), services_(services), ui_(std::make_unique<Ui::frmOptionen>()) {
    ui_->setupUi(this);

    ApplyTwipLayout(this, kLeftTwips, kTopTwips);
    KeepFromMinimising(this);

    connect(ui_->chkRot, &QCheckBox::toggled, this, [this] { UpdateAngleBoxes(); });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(ui_->cmdAbbrechen, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui_->cmdAnzeigen, &QPushButton::clicked, this, [this] { OnAnzeigen(); });
    connect(ui_->cmdDatei, &QPushButton::clicked, this, [this] { OnDatei(); });

    Load();
}

frmOptionen::~frmOptionen() = default;

void frmOptionen::Load() {
    namespace k = settings;
    SettingsStore& s = services_.settings;
    const NumberLocale& loc = services_.locale;
    auto read = [&](const SettingDef& def) { return ReadSetting(s, def, DefaultsOf::Dialog, loc); };
    // A stored angle that does not convert leaves the angle at 0.
    m_.Theta = TextToNumber(read(k::Theta), loc).value_or(0.0);
    m_.Phi = TextToNumber(read(k::Phi), loc).value_or(0.0);

    // The boxes show the stored texts as they are.
    for (const NumberBox& b : TextBoxes()) ShowText(b.box, read(b.def));

    ui_->chkRot->setChecked(TextToBoolean(read(k::Rotieren)).value_or(false));
    UpdateAngleBoxes();
    ui_->chkLinien->setChecked(TextToBoolean(read(k::Linien)).value_or(false));
}

std::vector<frmOptionen::NumberBox> frmOptionen::TextBoxes() const {
    namespace k = settings;
    return {{k::Masse, ui_->txtMasse},
            {k::Anzahl, ui_->txtAnzahl},
            {k::Radius, ui_->txtRadius},
            {k::Lambda, ui_->txtLambda},
            {k::Zeit, ui_->txtZeit}};
}

void frmOptionen::Activate() {
    ShowText(ui_->txtTheta, NumberToText(RadiansToDegrees(m_.Theta), services_.locale));
    ShowText(ui_->txtPhi, NumberToText(RadiansToDegrees(m_.Phi), services_.locale));
}

void frmOptionen::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) Activate();
}

void frmOptionen::UpdateAngleBoxes() {
    // With a turning view the stored angles are not used; the boxes keep their texts.
    const bool fixedView = !ui_->chkRot->isChecked();
    ui_->txtTheta->setEnabled(fixedView);
    ui_->txtPhi->setEnabled(fixedView);
}

std::optional<double> frmOptionen::NumberIn(QLineEdit* box, const SettingDef& def) {
    const auto x = TextToNumber(TextOf(box), services_.locale);
    if (x && std::isfinite(*x)) {
        if (def.kind != SettingKind::Count) return x;
        const double count = std::floor(*x);
        if (count >= def.min && count <= def.max) return count;
        return Refuse(box, "Bitte bei „" + def.label + "“ eine Zahl " +
                               RangeText(def, services_.locale) + " eingeben.");
    }
    return Refuse(box, "Bitte bei „" + def.label + "“ eine Zahl eingeben.");
}

std::nullopt_t frmOptionen::Refuse(QLineEdit* box, const std::string& warning) {
    services_.messages.Warn(warning);
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return std::nullopt;
}

void frmOptionen::OnOK() {
    namespace k = settings;
    // Every box is converted before anything is written, so a bad entry stores nothing.
    const auto masse = NumberIn(ui_->txtMasse, k::Masse);
    if (!masse) return;
    const auto anzahl = NumberIn(ui_->txtAnzahl, k::Anzahl);
    if (!anzahl) return;
    const auto zeit = NumberIn(ui_->txtZeit, k::Zeit);
    if (!zeit) return;
    const auto lambda = NumberIn(ui_->txtLambda, k::Lambda);
    if (!lambda) return;
    const auto radius = NumberIn(ui_->txtRadius, k::Radius);
    if (!radius) return;
    const auto theta = NumberIn(ui_->txtTheta, k::Theta);
    if (!theta) return;
    const auto phi = NumberIn(ui_->txtPhi, k::Phi);
    if (!phi) return;

    const NumberLocale& loc = services_.locale;
    SettingsStore& s = services_.settings;
    auto write = [&](const SettingDef& def, double value) {
        return WriteSetting(s, def.key, StoredText(def, value, loc));
    };
    bool stored = write(k::Masse, *masse);
    stored &= write(k::Anzahl, *anzahl);
    stored &= write(k::Radius, *radius);
    stored &= write(k::Lambda, *lambda);
    stored &= write(k::Zeit, *zeit);
    stored &= write(k::Rotieren, ui_->chkRot->isChecked());
    stored &= write(k::Linien, ui_->chkLinien->isChecked());
    stored &= write(k::Theta, DegreesToRadians(*theta));
    stored &= write(k::Phi, DegreesToRadians(*phi));
    if (!stored) {
        // The dialog stays open so that the entries are not lost.
        services_.messages.Warn("Die Einstellungen konnten nicht gespeichert werden.");
        return;
    }
    accept();
}

void frmOptionen::OnAnzeigen() {
    const auto theta = NumberIn(ui_->txtTheta, settings::Theta);
    if (!theta) return;
    const auto phi = NumberIn(ui_->txtPhi, settings::Phi);
    if (!phi) return;
    m_.VelocityLines = ui_->chkLinien->isChecked();
    m_.Theta = DegreesToRadians(*theta);
    m_.Phi = DegreesToRadians(*phi);
    // The viewer may have turned the view; when it did not open, the boxes stay as typed.
    if (showViewer && showViewer()) Activate();
}

void frmOptionen::OnDatei() {
    ChooseObjectFile(services_);
}

} // namespace orvel
