#include "dialogs/frmAnzeige.h"

#include "forms/FormLayout.h"
#include "forms/ViewerForm.h"
#include "platform/Fonts.h"
#include "platform/ImageSurfaceQt.h"
#include "platform/Labels.h"
#include "platform/TwipLayout.h"
#include "rendering/Raster.h"
#include "rendering/ViewerDraw.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvel {
namespace {

// The Greek letters are shown directly, so the symbol font is only wanted where it maps them
// as Unicode; otherwise any installed font with Greek letters will do.
QFont GreekFont() {
    QFont f;
    const QStringList greek = QFontDatabase::families(QFontDatabase::Greek);
    QStringList families;
    for (const char* name : {"Symbol", "DejaVu Sans", "Liberation Sans", "FreeSans"})
        if (greek.contains(QLatin1String(name))) families << QLatin1String(name);
    if (families.isEmpty() && !greek.isEmpty()) families << greek.first();
    if (!families.isEmpty()) f.setFamilies(families);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(kGreekLabelPoints);
    return f;
}

QFont AngleFont() {
    return DesignSansFont(kAngleLabelPoints);
}

// The label's font at the largest size at which its widest texts fit its box (FitViewerLabel).
void FitFont(QLabel* l, double designedPoints, const QStringList& widest) {
    QFont f = l->font();
    const double points = FitViewerLabel(designedPoints, l->width(), [&](double p) {
        f.setPointSizeF(p);
        const QFontMetricsF metrics(f, l);
        double w = 0;
        for (const QString& t : widest) w = std::max(w, metrics.horizontalAdvance(t));
        return static_cast<int>(std::ceil(w));
    });
    f.setPointSizeF(points);
    l->setFont(f);
}

// Qt's button bits agree with the viewer's for left, right and middle; any other button held
// keeps the value from being the left button alone.
int ButtonValue(Qt::MouseButtons b) {
    return static_cast<int>(b.toInt());
}

} // namespace

frmAnzeige::frmAnzeige(ModSCR& m, Services& services, QWidget* owner)
    : QDialog(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      m_(m), services_(services) {
    setObjectName(QStringLiteral("frmAnzeige"));
    setWindowTitle(QStringLiteral("Objektpositionen"));
    setSizeGripEnabled(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    const QFont greek = GreekFont(), angle = AngleFont();
    const FormDef& form = forms::frmAnzeige;
    auto label = [&](const char* name, const QFont& font) {
        const ControlDef& c = *form.Find(name);
        return MakeOverlayLabel(this, name, QString::fromUtf8(c.text.data(), c.text.size()), font,
                                c.style & kRightAligned ? Qt::AlignRight : Qt::AlignLeft);
    };
    lblTheta = label("lblTheta", greek);
    lblTheta2 = label("lblTheta2", angle);
    lblPhi = label("lblPhi", greek);
    lblPhi2 = label("lblPhi2", angle);
    PlaceLabels();
    const QStringList greekTexts{lblTheta->text(), lblPhi->text()};
    const QString widestAngle =
        QString::fromUtf8(kWidestAngleLabel.data(), kWidestAngleLabel.size());
    FitFont(lblTheta, kGreekLabelPoints, greekTexts);
    FitFont(lblPhi, kGreekLabelPoints, greekTexts);
    FitFont(lblTheta2, kAngleLabelPoints, {widestAngle});
    FitFont(lblPhi2, kAngleLabelPoints, {widestAngle});

    resize(TwipsToPixels(form.width, logicalDpiX()), TwipsToPixels(form.height, logicalDpiY()));
    setWindowState(Qt::WindowMaximized);
}

void frmAnzeige::PlaceLabels() {
    const double dx = logicalDpiX(), dy = logicalDpiY();
    for (QLabel* l : {lblTheta, lblTheta2, lblPhi, lblPhi2}) {
        const TwipRect r = forms::frmAnzeige.Find(l->objectName().toStdString())->rect;
        l->setGeometry(TwipsToPixels(r.left, dx), TwipsToPixels(r.top, dy),
                       TwipsToPixels(r.width, dx), TwipsToPixels(r.height, dy));
    }
}

bool frmAnzeige::Load() {
    return LoadViewerObjects(m_, services_);
}

double frmAnzeige::WidthTwips() const {
    return PixelsToTwips(width(), logicalDpiX());
}

double frmAnzeige::HeightTwips() const {
    return PixelsToTwips(height(), logicalDpiY());
}

QPointF frmAnzeige::ToTwips(QPointF p) const {
    return {PixelsToTwips(p.x(), logicalDpiX()), PixelsToTwips(p.y(), logicalDpiY())};
}

void frmAnzeige::DrawView(double dTheta, double dPhi) {
    const ViewerAngles a = ViewerAnglesFor(m_.Theta, m_.Phi, dTheta, dPhi);
    lblTheta2->setText(QString::fromStdString(a.thetaLabel));
    lblPhi2->setText(QString::fromStdString(a.phiLabel));
    RasterSurface surface(RasterOf(buffer_));
    DrawViewerView(m_, a.theta, a.phi, WidthTwips(), HeightTwips(), surface);
    update();
}

void frmAnzeige::mousePressEvent(QMouseEvent* e) {
    const QPointF t = ToTwips(e->position());
    drag_.Down(ButtonValue(e->button()), static_cast<float>(t.x()), static_cast<float>(t.y()));
}

void frmAnzeige::mouseMoveEvent(QMouseEvent* e) {
    const QPointF t = ToTwips(e->position());
    if (const auto d = drag_.Move(ButtonValue(e->buttons()), static_cast<float>(t.x()),
                                  static_cast<float>(t.y())))
        DrawView(d->dTheta, d->dPhi);
}

void frmAnzeige::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF t = ToTwips(e->position());
    drag_.Up(ButtonValue(e->button()), static_cast<float>(t.x()), static_cast<float>(t.y()),
             m_.Theta, m_.Phi);
}

void frmAnzeige::resizeEvent(QResizeEvent*) {
    FitToDevicePixels(buffer_, *this);
    DrawView(0, 0);
}

void frmAnzeige::paintEvent(QPaintEvent*) {
    PaintBackBuffer(*this, buffer_);
}

bool ShowPositionViewer(ModSCR& m, Services& services, QWidget* owner) {
    frmAnzeige viewer(m, services, owner);
    if (!viewer.Load()) return false;
    viewer.exec();
    return true;
}

} // namespace orvel
