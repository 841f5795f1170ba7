#pragma once
#include "state/Conversions.h"

namespace orvel {

// The decimal separator of the user's locale.
NumberLocale SystemNumberLocale();
// The program's user interface is German, whatever the locale: Qt's own texts and words too.
// Once a QApplication exists.
void UseGermanTexts();

} // namespace orvel
