#include "platform/Locale.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace orvel {

NumberLocale SystemNumberLocale() {
    return {QLocale::system().decimalPoint().toStdString()};
}

void UseGermanTexts() {
    // Qt's own texts (buttons, the file dialog's columns and menus) in German, and German for
    // what Qt words through the default locale (file types); numbers keep the user's locale.
    static QTranslator qtGerman;
    if (qtGerman.isEmpty() && qtGerman.load(QStringLiteral("qtbase_de"),
                                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtGerman);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

} // namespace orvel
