/*
 * Takes the decimal point for NumberLocale from the system's locale.
 */
#include "platform/Services.h"

#include <QLocale>

namespace orvel {

NumberLocale SystemNumberLocale() {
    return {QLocale::system().decimalPoint().toStdString()};
}

} // namespace orvel
