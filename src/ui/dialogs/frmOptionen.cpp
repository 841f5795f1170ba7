#include "dialogs/frmOptionen.h"

#include "dialogs/ObjectFileChooser.h"
#include "ui_frmOptionen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <cmath>

namespace orvel {
namespace {

// The form is laid out in pixels at 96 dpi (15 twips per pixel); other logical resolutions
// scale it so that it keeps its size in inches, like the fonts given in points.
constexpr double kDesignDpi = 96.0;
constexpr int kLeftTwips = 2760; // opening position, from the screen's top-left corner
constexpr int kTopTwips = 3750;
constexpr int kTwipsPerInch = 1440;

int Scale(int px, double factor) {
    return static_cast<int>(std::lround(px * factor));
}

// The designed sizes suit a narrow dialog font; where the system's font is wider, a caption
// gets a slightly smaller font rather than being cut off.
void FitCaption(QWidget* w) {
    QFont f = w->font();
    while (w->sizeHint().width() > w->width() && f.pointSizeF() > 6.0) {
        f.setPointSizeF(f.pointSizeF() - 0.5);
        w->setFont(f);
    }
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

    QScreen* scr = screen() ? screen() : QGuiApplication::primaryScreen();
    const double dpiX = scr ? scr->logicalDotsPerInchX() : kDesignDpi;
    const double dpiY = scr ? scr->logicalDotsPerInchY() : kDesignDpi;
    const double fx = dpiX / kDesignDpi, fy = dpiY / kDesignDpi;
    if (fx != 1.0 || fy != 1.0) {
        // Edges are rounded, not sizes, so that neighbouring controls stay aligned.
        for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect r = w->geometry();
            const int left = Scale(r.left(), fx), top = Scale(r.top(), fy);
            w->setGeometry(left, top, Scale(r.left() + r.width(), fx) - left,
                           Scale(r.top() + r.height(), fy) - top);
        }
        setFixedSize(Scale(minimumWidth(), fx), Scale(minimumHeight(), fy));
    }
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!qobject_cast<QLineEdit*>(w)) FitCaption(w);

    const QPoint origin = scr ? scr->geometry().topLeft() : QPoint();
    move(origin.x() + static_cast<int>(std::lround(kLeftTwips * dpiX / kTwipsPerInch)),
         origin.y() + static_cast<int>(std::lround(kTopTwips * dpiY / kTwipsPerInch)));

    connect(ui_->chkRot, &QCheckBox::toggled, this, [this] { UpdateAngleBoxes(); });
    connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(ui_->cmdAbbrechen, &QPushButton::clicked, this, [this] { reject(); });
    connect(ui_->cmdAnzeigen, &QPushButton::clicked, this, [this] { OnAnzeigen(); });
    connect(ui_->cmdDatei, &QPushButton::clicked, this, [this] { OnDatei(); });

    Load();
}

frmOptionen::~frmOptionen() = default;

void frmOptionen::Load() {
    SettingsStore& s = services_.settings;
    const NumberLocale& loc = services_.locale;
    // A stored angle that does not convert leaves the angle at 0.
    m_.Theta = TextToNumber(ReadSetting(s, keys::Theta, 0.0, loc), loc).value_or(0.0);
    m_.Phi = TextToNumber(ReadSetting(s, keys::Phi, 0.0, loc), loc).value_or(0.0);

    // The boxes show the stored texts as they are.
    ui_->txtMasse->setText(QString::fromStdString(ReadSetting(s, keys::Masse, 5E+25, loc)));
    ui_->txtAnzahl->setText(QString::fromStdString(ReadSetting(s, keys::Anzahl, 100.0, loc)));
    ui_->txtRadius->setText(QString::fromStdString(ReadSetting(s, keys::Radius, 1E+15, loc)));
    ui_->txtLambda->setText(QString::fromStdString(ReadSetting(s, keys::Lambda, 1.0, loc)));
    ui_->txtZeit->setText(QString::fromStdString(ReadSetting(s, keys::Zeit, 2.0, loc)));

    ui_->chkRot->setChecked(TextToBoolean(ReadSetting(s, keys::Rotieren, false)).value_or(false));
    UpdateAngleBoxes();
    ui_->chkLinien->setChecked(TextToBoolean(ReadSetting(s, keys::Linien, false)).value_or(false));
}

void frmOptionen::Activate() {
    const double quarterPi = std::atan(1.0);
    ui_->txtTheta->setText(
        QString::fromStdString(NumberToText(m_.Theta * 45 / quarterPi, services_.locale)));
    ui_->txtPhi->setText(
        QString::fromStdString(NumberToText(m_.Phi * 45 / quarterPi, services_.locale)));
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

std::optional<double> frmOptionen::NumberIn(QLineEdit* box, const char* field) {
    const auto x = TextToNumber(TextOf(box), services_.locale);
    if (x && std::isfinite(*x)) return x;
    services_.messages.Warn(std::string("Bitte bei „") + field + "“ eine Zahl eingeben.");
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
    return std::nullopt;
}

void frmOptionen::OnOK() {
    // Every box is converted before anything is written, so a bad entry stores nothing.
    const auto masse = NumberIn(ui_->txtMasse, "Masse eines Objekts");
    if (!masse) return;
    const auto anzahl = NumberIn(ui_->txtAnzahl, "Anzahl der Objekte");
    if (!anzahl) return;
    const double count = std::floor(*anzahl);
    if (count < 1 || count > 32767) {
        services_.messages.Warn(
            "Bitte bei „Anzahl der Objekte“ eine Zahl von 1 bis 32767 eingeben.");
        ui_->txtAnzahl->setFocus(Qt::OtherFocusReason);
        ui_->txtAnzahl->selectAll();
        return;
    }
    const auto zeit = NumberIn(ui_->txtZeit, "Berechnungsintervall");
    if (!zeit) return;
    const auto lambda = NumberIn(ui_->txtLambda, "Dichte/kritische Dichte");
    if (!lambda) return;
    const auto radius = NumberIn(ui_->txtRadius, "Anfangsradius");
    if (!radius) return;
    const auto theta = NumberIn(ui_->txtTheta, "Theta");
    if (!theta) return;
    const auto phi = NumberIn(ui_->txtPhi, "Phi");
    if (!phi) return;

    // Degrees to radians: the product first, then the division.
    const double quarterPi = std::atan(1.0);
    const double thetaRad = *theta * quarterPi / 45;
    const double phiRad = *phi * quarterPi / 45;

    const NumberLocale& loc = services_.locale;
    SettingsStore& s = services_.settings;
    bool stored = WriteSetting(s, keys::Masse, NumberToText(*masse, loc));
    stored &= WriteSetting(s, keys::Anzahl, NumberToText(count, loc));
    stored &= WriteSetting(s, keys::Radius, NumberToText(*radius, loc));
    stored &= WriteSetting(s, keys::Lambda, NumberToText(*lambda, loc));
    stored &= WriteSetting(s, keys::Zeit, NumberToText(*zeit, loc));
    stored &= WriteSetting(s, keys::Rotieren, BooleanToText(ui_->chkRot->isChecked()));
    stored &= WriteSetting(s, keys::Linien, BooleanToText(ui_->chkLinien->isChecked()));
    stored &= WriteSetting(s, keys::Theta, NumberToText(thetaRad, loc));
    stored &= WriteSetting(s, keys::Phi, NumberToText(phiRad, loc));
    if (!stored) {
        // The dialog stays open so that the entries are not lost.
        services_.messages.Warn("Die Einstellungen konnten nicht gespeichert werden.");
        return;
    }
    accept();
}

void frmOptionen::OnAnzeigen() {
    const auto theta = NumberIn(ui_->txtTheta, "Theta");
    if (!theta) return;
    const auto phi = NumberIn(ui_->txtPhi, "Phi");
    if (!phi) return;
    const double quarterPi = std::atan(1.0);
    m_.VelocityLines = ui_->chkLinien->isChecked();
    m_.Theta = *theta * quarterPi / 45;
    m_.Phi = *phi * quarterPi / 45;
    if (showViewer) showViewer();
    Activate(); // the viewer may have turned the view
}

void frmOptionen::OnDatei() {
    ChooseObjectFile(services_);
}

} // namespace orvel
