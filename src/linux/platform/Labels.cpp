/*
 * Builds the caption widgets and supplies the font and box geometry for status labels, converting
 * between Qt's rectangles and the core's PixelBox.
 */
#include "platform/Labels.h"

#include "platform/Fonts.h"

#include <QLabel>

namespace orvel {

QLabel* MakeOverlayLabel(QWidget* parent, const char* name, const QString& text, const QFont& font,
                         Qt::Alignment align) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(font);
    // Vertical centring is added here, so align needs to give the horizontal part alone.
    l->setAlignment(align | Qt::AlignVCenter);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}

QFont SaverLabelFont(double points) {
    return DesignSansFont(points);
}

QRect ToRect(const PixelBox& b) {
    return QRect(b.left, b.top, b.width, b.height);
}

QRect FitSaverLabel(const QRect& box, const QFontMetrics& metrics, const QString& text,
                    int indent) {
    const PixelBox b{box.left(), box.top(), box.width(), box.height()};
    // The advance is in the pixels of metrics, which must therefore belong to the font the text is
    // drawn in.
    return ToRect(FitLabelBox(b, metrics.horizontalAdvance(text), indent));
}

} // namespace orvel
