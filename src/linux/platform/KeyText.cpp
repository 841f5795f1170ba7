/*
 * Classifies a key press by the text Qt attached to it and the modifiers held.
 */
#include "platform/KeyText.h"

#include <QKeyEvent>

namespace orvel {

bool ProducesCharacter(const QKeyEvent& e) {
    // Ctrl is not tested: Ctrl+A arriving as 0x01 passes here but fails in TypesPrintableText.
    if (e.text().isEmpty() || (e.modifiers() & (Qt::AltModifier | Qt::MetaModifier))) return false;
    for (QChar c : e.text())
        if (c.unicode() == 0x7f) return false;
    return true;
}

bool TypesPrintableText(const QKeyEvent& e) {
    if (e.text().isEmpty() ||
        (e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (QChar c : e.text())
        if (!c.isPrint()) return false;
    return true;
}

} // namespace orvel
