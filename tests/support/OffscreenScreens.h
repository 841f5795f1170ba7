#pragma once
// Runs a Qt Test object on the offscreen platform with the screens described in JSON (the
// platform's "screens" list: name, x, y, width, height, logicalDpi, logicalBaseDpi, dpr).
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace orvel::test {

template <class Test> int RunOnOffscreenScreens(int argc, char** argv, const char* screensJson) {
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly)) return 2;
    f.write(screensJson);
    f.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    QApplication app(argc, argv);
    Test t;
    return QTest::qExec(&t, argc, argv);
}

} // namespace orvel::test
