#include "dialogs/frmPWAbfrage.h"
#include "run/PasswordHash.h"
#include "saver/ScreenSet.h"
#include "saver/frmBildschirm.h"

#include "OffscreenScreens.h"
#include "TestServices.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

using namespace orvel;

// The saver on two screens of different sizes (an offscreen platform with two screens).
class tst_screen_set : public QObject {
    Q_OBJECT

    struct Fixture : TestServices {
        ModSCR m;
        ScreenSet set{m, services};
        Fixture() {
            m.Running = true;
            set.Show();
            for (frmBildschirm* w : set.Windows()) QVERIFY(QTest::qWaitForWindowExposed(w));
        }
    };

    static QRgb Pixel(frmBildschirm* w, int x, int y) { return w->Buffer().pixel(x, y) & 0xffffff; }

private slots:
    void everyScreenDrawsTheFrameInItsOwnCoordinates() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        Fixture f;
        const auto windows = f.set.Windows();
        QCOMPARE(windows.size(), std::size_t{2});
        for (std::size_t i = 0; i < 2; ++i) {
            QScreen* s = QGuiApplication::screens()[static_cast<int>(i)];
            QCOMPARE(windows[i]->geometry(), s->geometry());
            QCOMPARE(windows[i]->Buffer().size(), s->geometry().size());
        }
        f.set.Clear();
        f.set.SetPixel(0.5f, -0.5f, Colour{255, 128, 128});
        const PointItem points[] = {{-1.0f, 1.0f, PackColour({128, 128, 255})}};
        f.set.DrawPoints(points);
        f.set.DrawLine(-1.0f, 0.0f, 1.0f, 0.0f, Colour{255, 255, 255});
        f.set.SetLabels("7", "1.500E+11");
        f.set.Present();
        // 400 x 300 and 200 x 100 pixels both span -1..1.
        QCOMPARE(Pixel(windows[0], 300, 75), QRgb(0xff8080));
        QCOMPARE(Pixel(windows[1], 150, 25), QRgb(0xff8080));
        QCOMPARE(Pixel(windows[0], 0, 299), QRgb(0x8080ff));
        QCOMPARE(Pixel(windows[1], 0, 99), QRgb(0x8080ff));
        QCOMPARE(Pixel(windows[0], 399, 150), QRgb(0xffffff));
        QCOMPARE(Pixel(windows[1], 199, 50), QRgb(0xffffff));
        QCOMPARE(Pixel(windows[1], 100, 75), QRgb(0));
        for (frmBildschirm* w : windows) {
            QCOMPARE(w->lblNummer->text(), QStringLiteral("7"));
            QCOMPARE(w->lblRadius->text(), QStringLiteral("1.500E+11"));
            QCOMPARE(w->lblNummer->pos(), QPoint(0, 0));
        }
    }

    void aKeyOnTheSecondScreenStops() {
        Fixture f;
        QTest::keyClick(f.set.Windows()[1], Qt::Key_A);
        QVERIFY(!f.m.Running);
        QVERIFY(f.messages.shown.empty());
    }

    // Wrong passwords count once per run, whichever screen's question they went into: the
    // second one, typed on the other screen, is held back twice as long as the first.
    void wrongPasswordsOnTwoScreensShareOneDelay() {
        Fixture f;
        f.settings.values["Passwort"] = HashPassword("richtig");
        QElapsedTimer held;
        qint64 heldFor[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            frmBildschirm* w = f.set.Windows()[static_cast<std::size_t>(i)];
            QTimer::singleShot(0, w, [&held] {
                auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                QVERIFY(d);
                d->findChild<QLineEdit*>(QStringLiteral("txtPasswort"))->setText("falsch");
                held.start();
                d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
            });
            QTest::keyClick(w, Qt::Key_A); // returns when the question has gone
            heldFor[i] = held.elapsed();
        }
        QVERIFY(f.m.Running);
        // At least the delays after the first and the second wrong password of the run.
        QVERIFY2(heldFor[1] >= UnlockGate::DelayAfter(2).count(),
                 qPrintable(QString::number(heldFor[1])));
        QCOMPARE(f.set.Gate().WrongPasswords(), 2);
    }

    void screenGoesWhileItsUnlockDialogIsOpen() {
        // The unlock dialog opens over the window that got the key; its screen goes away while
        // the dialog waits, and the right password still ends the run.
        Fixture f;
        f.settings.values["Passwort"] = HashPassword("richtig");
        frmBildschirm* second = f.set.Windows()[1];
        QScreen* secondScreen = QGuiApplication::screens()[1];
        f.set.SetLabels("41", "0.000E+00");
        QScreen* shownOn = nullptr;
        QTimer::singleShot(0, second, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            shownOn = d->screen();
            f.set.ScreenRemoved(secondScreen);
            d->findChild<QLineEdit*>(QStringLiteral("txtPasswort"))->setText("richtig");
            d->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        QTest::keyClick(second, Qt::Key_A);
        QCOMPARE(shownOn, secondScreen);
        QVERIFY(!f.m.Running);
        QVERIFY(!second->isVisible());
        QCOMPARE(f.set.Windows().size(), std::size_t{1});
        // Frames go on to the screen that is left.
        f.set.Clear();
        f.set.SetPixel(0.0f, 0.0f, Colour{255, 255, 255});
        f.set.Present();
        QCOMPARE(Pixel(f.set.Windows()[0], 200, 150), QRgb(0xffffff));

        // The screen comes back: a new window, shown, with the count of the others.
        f.set.ScreenAdded(secondScreen);
        f.set.ScreenAdded(secondScreen); // once only
        const auto windows = f.set.Windows();
        QCOMPARE(windows.size(), std::size_t{2});
        QVERIFY(windows[1] != second);
        QVERIFY(windows[1]->isVisible());
        QCOMPARE(windows[1]->geometry(), secondScreen->geometry());
        QCOMPARE(windows[1]->lblNummer->text(), QStringLiteral("41"));
    }
};

int main(int argc, char** argv) {
    return orvel::test::RunOnOffscreenScreens<tst_screen_set>(argc, argv, R"({"screens": [
        {"name": "links", "x": 0, "y": 0, "width": 400, "height": 300, "logicalDpi": 96,
         "logicalBaseDpi": 96, "dpr": 1},
        {"name": "rechts", "x": 400, "y": 0, "width": 200, "height": 100, "logicalDpi": 96,
         "logicalBaseDpi": 96, "dpr": 1}]})");
}

#include "tst_screen_set.moc"
