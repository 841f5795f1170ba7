/*
 * Checks how ParseWindowId turns text into a window id, in one table whose rows give the text,
 * whether it names a window, and the id expected. Hex needs a 0x or 0X prefix and blanks may
 * surround the number, while signs, zero and values beyond 32 bits yield no id.
 */
#include "platform/HostWindow.h"

#include <QtTest>

using namespace orvel;

// The window id of XSCREENSAVER_WINDOW as daemons write it; everything else names no window.
class tst_host_window : public QObject {
    Q_OBJECT
private slots:
    void windowId_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<qulonglong>("id");
        QTest::newRow("hex") << "0x1a00007" << true << 0x1a00007ull;
        QTest::newRow("hex upper") << "0X1A0000F" << true << 0x1a0000full;
        QTest::newRow("decimal") << "27262983" << true << 27262983ull;
        QTest::newRow("blanks around") << " 0x2a\n" << true << 42ull;
        QTest::newRow("largest") << "0xffffffff" << true << 0xffffffffull;
        QTest::newRow("empty") << "" << false << 0ull;
        QTest::newRow("prefix only") << "0x" << false << 0ull;
        QTest::newRow("zero") << "0" << false << 0ull;
        QTest::newRow("hex zero") << "0x000" << false << 0ull;
        // The digits of the first row without its 0x: bare hex digits are not taken for hex.
        QTest::newRow("hex digits without prefix") << "1a00007" << false << 0ull;
        QTest::newRow("negative") << "-5" << false << 0ull;
        QTest::newRow("sign") << "+5" << false << 0ull;
        QTest::newRow("inner blank") << "0x1a 7" << false << 0ull;
        // One above the largest valid row. It still fits a 64-bit unsigned long, so the type alone
        // does not reject it.
        QTest::newRow("33 bits") << "0x100000000" << false << 0ull;
        QTest::newRow("overflows 64 bits") << "999999999999999999999999" << false << 0ull;
    }
    void windowId() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(qulonglong, id);
        const std::optional<unsigned long> got = ParseWindowId(text.toStdString());
        QCOMPARE(got.has_value(), valid);
        // An empty optional must not be dereferenced, so the 0 in the invalid rows is only filler.
        if (valid) QCOMPARE(static_cast<qulonglong>(*got), id);
    }
};

QTEST_APPLESS_MAIN(tst_host_window)
#include "tst_host_window.moc"
