/*
 * Builds sans-serif fonts from a family list that Qt tries in order.
 */
#include "platform/Fonts.h"

#include "forms/FontFit.h"

namespace orvel {

QFont DesignSansFont(double points) {
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans"),
                   QStringLiteral("Sans Serif")});
    // Guides Qt's choice when none of the families is installed.
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(points);
    return f;
}

QFont DialogFont() {
    return DesignSansFont(kCaptionSizes.largest);
}

} // namespace orvel
