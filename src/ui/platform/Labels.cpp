#include "platform/Labels.h"

#include "platform/Fonts.h"
#include "rendering/LabelBoxes.h"

#include <QLabel>
#include <algorithm>
#include <cmath>

namespace orvel {

QLabel* MakeOverlayLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                         Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

QFont SaverLabelFont(double scale) {
    return DesignSansFont(kSaverLabelPoints * scale);
}

namespace {
QRect ToRect(const PixelBox& b) {
    return QRect(b.left, b.top, b.width, b.height);
}
} // namespace

SaverLabelBoxes SaverLabelGeometry(double dpiX, double dpiY) {
    const SaverLabelPixels px = SaverLabelPixelBoxes(dpiX, dpiY);
    return {ToRect(px.nummer), ToRect(px.radius)};
}

QRect RateBox(const SaverLabelBoxes& boxes, int surfaceHeight) {
    const SaverLabelPixels px{{}, {0, 0, boxes.radius.width(), boxes.radius.height()}};
    return ToRect(RatePixelBox(px, surfaceHeight));
}

double SaverLabelScale(QSize surface, QSize screen) {
    if (surface.isEmpty() || screen.isEmpty()) return 1;
    const double s = std::min(double(surface.width()) / screen.width(),
                              double(surface.height()) / screen.height());
    return std::clamp(s, 0.25, 1.0);
}

int SaverLabelIndent(double dpiX) {
    return SaverLabelIndentPixels(dpiX);
}

QRect FitSaverLabel(const QRect& box, const QFontMetrics& metrics, const QString& text,
                    int indent) {
    QRect fitted = box;
    fitted.setWidth(std::max(box.width(), metrics.horizontalAdvance(text) + 2 * indent));
    return fitted;
}

} // namespace orvel
