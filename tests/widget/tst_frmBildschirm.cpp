#include "saver/frmBildschirm.h"

#include "TestServices.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QtTest>
#include <cmath>

using namespace orvel;

// The saver window on its own: a fresh window, table and settings for every test.
class tst_frmBildschirm : public QObject {
    Q_OBJECT

    struct Fixture : TestServices {
        // Declared before w, because w is constructed from m and from the services of the base
        // class, and must be destroyed ahead of both.
        ModSCR m;
        frmBildschirm w{m, services};
        Fixture() {
            // The event tests watch for this flag being cleared, so it has to be set before any
            // event reaches the window.
            m.Running = true;
            w.resize(400, 300);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
        }
        // A movement event at pixel (x, y) of the window: 400 x 300 pixels span -1..1.
        void MoveTo(int x, int y) {
            // The handler works on the local position: (300, 75) becomes 300 / 400 * 2 - 1 = 0.5
            // and 75 / 300 * 2 - 1 = -0.5.
            const QPointF local(x, y);
            QMouseEvent e(QEvent::MouseMove, local, w.mapToGlobal(local), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
            // sendEvent returns after the handler has run, so callers can read Running straight
            // away. The real pointer is not moved.
            QApplication::sendEvent(&w, &e);
        }
    };

private slots:
    // The keys that stop the run are those that yield a character, and Enter, Escape and Backspace
    // count among them through their control characters. Bare modifiers, arrows and function keys
    // yield none.
    void keyPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("stops");
        QTest::newRow("letter") << int(Qt::Key_A) << true;
        QTest::newRow("digit") << int(Qt::Key_7) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("enter") << int(Qt::Key_Return) << true;
        QTest::newRow("escape") << int(Qt::Key_Escape) << true;
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << true;
        QTest::newRow("shift") << int(Qt::Key_Shift) << false;
        QTest::newRow("control") << int(Qt::Key_Control) << false;
        QTest::newRow("alt") << int(Qt::Key_Alt) << false;
        QTest::newRow("left") << int(Qt::Key_Left) << false;
        QTest::newRow("f1") << int(Qt::Key_F1) << false;
    }
    void keyPress() {
        QFETCH(int, key);
        QFETCH(bool, stops);
        Fixture f;
        QTest::keyClick(&f.w, static_cast<Qt::Key>(key));
        QCOMPARE(f.m.Running, !stops);
        // Whether the key stops the run or not, it must do so without a message box.
        QVERIFY(f.messages.shown.empty());
    }

    // Keys as X reports them, with the text they produce.
    void keyWithText_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stops");
        // Having text is not enough to stop the run: Delete carries a character here and is still
        // ignored.
        QTest::newRow("delete (the character 0x7F)")
            << int(Qt::Key_Delete) << int(Qt::NoModifier) << QString(QChar(0x7f)) << false;
        // Alt and Meta hold back a letter that would stop the run by itself, while Control and
        // Shift in the rows below do not.
        QTest::newRow("alt+letter") << int(Qt::Key_A) << int(Qt::AltModifier) << "a" << false;
        QTest::newRow("meta+letter") << int(Qt::Key_A) << int(Qt::MetaModifier) << "a" << false;
        QTest::newRow("control+letter")
            << int(Qt::Key_C) << int(Qt::ControlModifier) << QString(QChar(3)) << true;
        QTest::newRow("shifted letter") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << true;
        QTest::newRow("umlaut") << int(Qt::Key_Adiaeresis) << int(Qt::NoModifier)
                                << QString::fromUtf8("ä") << true;
        QTest::newRow("keypad digit") << int(Qt::Key_5) << int(Qt::KeypadModifier) << "5" << true;
        QTest::newRow("tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "\t" << true;
    }
    void keyWithText() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, text);
        QFETCH(bool, stops);
        Fixture f;
        // Built by hand because keyClick picks the text itself, and these rows need a chosen
        // pairing of key, modifiers and text.
        QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(&f.w, &e);
        QCOMPARE(f.m.Running, !stops);
    }

    void mouseMovement_data() {
        // Pixel positions of successive movement events, and whether the run is still going
        // after each one.
        QTest::addColumn<QList<QPoint>>("moves");
        QTest::addColumn<QList<bool>>("running");
        QTest::newRow("first only records") << QList<QPoint>{{300, 75}} << QList<bool>{true};
        // One pixel is enough: x goes from 0.5 to 0.505, so there is no threshold below which a
        // movement is forgiven.
        QTest::newRow("second at a new place stops")
            << QList<QPoint>{{300, 75}, {301, 75}} << QList<bool>{true, false};
        // Repeated events at the recorded place change nothing, however many come. The run ends at
        // the first differing position.
        QTest::newRow("same place is ignored")
            << QList<QPoint>{{300, 75}, {300, 75}, {300, 75}, {100, 200}}
            << QList<bool>{true, true, true, false};
        // Pixel (200, 150) is (0, 0) in window units, the same as having no position yet. The
        // event after it therefore only records, and the third one stops.
        QTest::newRow("recorded centre lets the next pass")
            << QList<QPoint>{{200, 150}, {10, 10}, {20, 10}} << QList<bool>{true, true, false};
        // The zero test applies to the recorded position, not the new one: (10, 10) is recorded as
        // about (-0.95, -0.93), so arriving at the centre counts as movement.
        QTest::newRow("back to the centre stops")
            << QList<QPoint>{{10, 10}, {200, 150}} << QList<bool>{true, false};
    }
    void mouseMovement() {
        QFETCH(QList<QPoint>, moves);
        QFETCH(QList<bool>, running);
        Fixture f;
        // Both lists are read with the same index, so a row needs one running entry per move.
        for (int i = 0; i < moves.size(); ++i) {
            f.MoveTo(moves[i].x(), moves[i].y());
            QCOMPARE(f.m.Running, running[i]);
        }
        // The last position is recorded in the -1..1 units of the window.
        const QPoint last = moves.back();
        // The position is recorded even by the event that ends the run: the last move (20, 10)
        // must leave -0.9 and about -0.933.
        QCOMPARE(f.w.Mouse().LastX(), float(last.x() / 400.0 * 2 - 1));
        QCOMPARE(f.w.Mouse().LastY(), float(last.y() / 300.0 * 2 - 1));
    }

    void clickWithoutMovementDoesNotStop() {
        Fixture f;
        // Records the place where the clicks and the wheel event follow, so none of them can pass
        // for a movement.
        f.MoveTo(100, 100);
        for (auto b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
            QTest::mouseClick(&f.w, b, Qt::NoModifier, QPoint(100, 100));
        QWheelEvent wheel(QPointF(100, 100), f.w.mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&f.w, &wheel);
        QVERIFY(f.m.Running);
    }

    void storedPasswordKeepsRunning() {
        Fixture f;
        // Set after the window was built, so the window has to look the password up when input
        // arrives, not at construction.
        f.settings.values["Passwort"] = "$argon2id$v=19$m=65536,t=2,p=1$x$y";
        // Until an unlock dialog is connected nothing may end a protected run.
        QTest::keyClick(&f.w, Qt::Key_A);
        f.MoveTo(10, 10);
        // Differs from the recorded (10, 10) and would end a run without a password.
        f.MoveTo(50, 50);
        QVERIFY(f.m.Running);

        int asked = 0;
        f.w.showUnlockDialog = [&] { ++asked; };
        QTest::keyClick(&f.w, Qt::Key_Space);
        QCOMPARE(asked, 1);
        // The recorded place is (50, 50) from the earlier moves, so this is a real movement and
        // asks again.
        f.MoveTo(60, 50);
        QCOMPARE(asked, 2);
        // Keys that would not stop an open run must not bring up the dialog either.
        QTest::keyClick(&f.w, Qt::Key_Shift);
        QCOMPARE(asked, 2);
        QVERIFY(f.m.Running);
        QVERIFY(f.messages.shown.empty());

        // A dialog that accepts the password clears the flag; no further request opens it.
        f.w.showUnlockDialog = [&] {
            ++asked;
            f.m.Running = false;
        };
        QTest::keyClick(&f.w, Qt::Key_B);
        QVERIFY(!f.m.Running);
        QCOMPARE(asked, 3);
        // Running is already false here, so the key is dropped before the callback and the count
        // stays at 3.
        QTest::keyClick(&f.w, Qt::Key_C);
        QCOMPARE(asked, 3);
    }

    void emptyPasswordMeansNone() {
        Fixture f;
        f.settings.values["Passwort"] = "";
        // The callback is connected on purpose: a count of 0 then shows that the key ended the run
        // directly.
        int asked = 0;
        f.w.showUnlockDialog = [&] { ++asked; };
        QTest::keyClick(&f.w, Qt::Key_A);
        QVERIFY(!f.m.Running);
        QCOMPARE(asked, 0);
    }

    void windowCoversTheScreenWithLabelsStacked() {
        Fixture f;
        // The fixture has shown the window at 400 x 300, so the full-screen geometry below can
        // only come from Load.
        f.w.Load();
        QCOMPARE(f.w.geometry(), QGuiApplication::primaryScreen()->geometry());
        QVERIFY(f.w.windowFlags() & Qt::FramelessWindowHint);
        // unmanaged: no task-bar entry, nothing of the window manager's above it
        QVERIFY(f.w.windowFlags() & Qt::X11BypassWindowManagerHint);
        QCOMPARE(f.w.cursor().shape(), Qt::BlankCursor);

        // 1815 x 615 and 2655 x 615 twips at 1440 twips per inch.
        const double dpi = f.w.logicalDpiY();
        // At 96 dpi this is 615 * 96 / 1440 = 41 pixels, and the two widths come to 121 and 177.
        const int h = int(std::lround(615 * dpi / 1440));
        // The labels depend on the screen resolution alone, so they must keep place and size in
        // small, wide and tall windows.
        for (QSize size : {QSize(640, 480), QSize(1920, 1080), QSize(800, 2000)}) {
            f.w.resize(size);
            QCOMPARE(f.w.lblNummer->pos(), QPoint(0, 0));
            QCOMPARE(f.w.lblNummer->height(), h);
            QCOMPARE(f.w.lblRadius->x(), 0);
            QCOMPARE(f.w.lblRadius->y(), f.w.lblNummer->y() + f.w.lblNummer->height());
            QCOMPARE(f.w.lblRadius->height(), h);
            QCOMPARE(f.w.lblNummer->width(), int(std::lround(1815 * f.w.logicalDpiX() / 1440.0)));
            QCOMPARE(f.w.lblRadius->width(), int(std::lround(2655 * f.w.logicalDpiX() / 1440.0)));
        }
        for (QLabel* l : {f.w.lblNummer, f.w.lblRadius}) {
            QCOMPARE(l->text(), QStringLiteral("0"));
            QCOMPARE(l->font().pointSize(), 24);
        }
        QVERIFY(f.w.lblNummer->alignment() & Qt::AlignHCenter);
        QVERIFY(f.w.lblRadius->alignment() & Qt::AlignLeft);
    }

    // Each status label's whole text shows, kept off the window's left edge: the extent with
    // two- and three-digit exponents, the frame counter from seven digits on (the font found
    // may be wider than the one the boxes were made for); a box keeps its size where its text
    // fits.
    void labelShowsWhole_data() {
        QTest::addColumn<bool>("counter");
        QTest::addColumn<QString>("text");
        for (const char* t : {"0", "1.500E+11", "1,414E+308", "1.797E+308", "4,941E-324"})
            QTest::newRow(t) << false << QString::fromLatin1(t);
        for (const char* t : {"1", "999999", "1234567", "2147483647"})
            QTest::newRow(t) << true << QString::fromLatin1(t);
    }
    void labelShowsWhole() {
        QFETCH(bool, counter);
        QFETCH(QString, text);
        Fixture f;
        f.w.resize(1024, 768);
        f.w.Clear();
        if (counter)
            f.w.SetLabels(text.toStdString(), "1.500E+11");
        else
            f.w.SetLabels("1", text.toStdString());
        QLabel* l = counter ? f.w.lblNummer : f.w.lblRadius;
        QCOMPARE(l->text(), text);
        const QRect box = l->geometry();
        QCOMPARE(box.topLeft(), QPoint(0, counter ? 0 : f.w.lblNummer->height()));
        QVERIFY(box.width() >=
                int(std::lround((counter ? 1815 : 2655) * f.w.logicalDpiX() / 1440.0)));
        QCOMPARE(box.height(), int(std::lround(615 * f.w.logicalDpiY() / 1440.0)));
        // The lit pixels of the caption as the window shows it, and the first free column.
        const QImage shown = f.w.grab(box).toImage();
        int left = shown.width(), right = -1;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (qGray(shown.pixel(x, y)) > 128) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        QVERIFY2(right >= 0, "no caption drawn");
        QVERIFY2(left >= 3, qPrintable(QStringLiteral("text starts at column %1").arg(left)));
        QVERIFY2(right < shown.width() - 2,
                 qPrintable(QStringLiteral("text reaches column %1 of %2: cut off")
                                .arg(right)
                                .arg(shown.width())));
    }

    void coordinatesRunFromMinusOneToOne() {
        Fixture f;
        f.w.Clear();
        const Colour white{255, 255, 255};
        f.w.SetPixel(-1, -1, white);
        f.w.SetPixel(0, 0, white);
        f.w.SetPixel(1, 1, white); // the right and bottom edges fall into the last pixel
        // Kept as a reference: the later SetPixel and Clear calls have to show up in this same
        // image.
        const QImage& img = f.w.Buffer();
        const int w = img.width(), h = img.height();
        QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(w / 2, h / 2), qRgb(255, 255, 255));
        QCOMPARE(img.pixel(w - 1, h - 1), qRgb(255, 255, 255));
        f.w.SetPixel(1.01f, 0, white); // beyond the edge: nothing
        // A value past 1 is dropped, not pulled back to the edge as exactly 1 is, so the last
        // column of the middle row stays black.
        QCOMPARE(img.pixel(w - 1, h / 2), qRgb(0, 0, 0));
        f.w.Clear();
        QCOMPARE(img.pixel(w / 2, h / 2), qRgb(0, 0, 0));
    }
};

// Supplies main with a QApplication and runs the private slots, feeding each one from the slot of
// the same name ending in _data where there is one.
QTEST_MAIN(tst_frmBildschirm)
#include "tst_frmBildschirm.moc"
