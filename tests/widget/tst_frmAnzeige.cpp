#include "dialogs/frmAnzeige.h"
#include "dialogs/frmOptionen.h"
#include "state/ObjectFile.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>

using namespace orvel;

namespace {

// atan(1) is a quarter of pi, so eight of them make a full turn.
const double kTwoPi = 8 * std::atan(1.0);

// Fakes around a temporary folder; "Datei" names a file in it that exists only once written.
struct Fixture {
    // Only the setting names the file; a test that does not call Write runs with the file missing.
    Fixture() { settings.values["Datei"] = file; }
    // Returns nothing because QVERIFY leaves the function with a plain return.
    void Write(const std::vector<ObjectRecord>& objects) {
        QVERIFY(SaveObjectFile(file, objects, static_cast<int>(objects.size())).status ==
                FileStatus::Ok);
    }
    // Empty when the file cannot be opened, so a comparison with earlier contents also notices
    // that the file has gone.
    QByteArray Bytes() const {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    std::string file = dir.filePath(QStringLiteral("wolke.dat")).toStdString();
    MemorySettings settings;
    SystemFileSystem files;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    ProgramPlace paths{dir.path().toStdString(), "OrvelBS", ""};
    Services services{settings, files, messages, saveDialog, NumberLocale{"."}, paths};
    ModSCR m;
};

// A viewer loaded from the fixture's file and shown at a restored size.
struct Viewer {
    // The form starts maximized, so that state is cleared before resize for the size to hold.
    // Loading comes before showing, and its result is kept for the test to check.
    explicit Viewer(Fixture& f) : v(f.m, f.services) {
        loaded = v.Load();
        v.setWindowState(Qt::WindowNoState);
        v.resize(480, 360);
        v.show();
    }
    // Mouse events at positions in twips.
    void Send(QEvent::Type type, double xTwips, double yTwips, Qt::MouseButton button,
              Qt::MouseButtons buttons) {
        // At 96 dpi 3000 twips become 200 pixels. Working in twips keeps the expected angles the
        // same at other resolutions.
        const QPointF local(xTwips * v.logicalDpiX() / 1440, yTwips * v.logicalDpiY() / 1440);
        QMouseEvent e(type, local, v.mapToGlobal(local), button, buttons, Qt::NoModifier);
        // Delivered before sendEvent returns, so the labels can be read right after the call.
        QApplication::sendEvent(&v, &e);
    }
    // As Qt reports it, held includes the button just pressed; in Release it no longer contains
    // the button let go.
    void Press(double x, double y, Qt::MouseButton b, Qt::MouseButtons held) {
        Send(QEvent::MouseButtonPress, x, y, b, held);
    }
    void Move(double x, double y, Qt::MouseButtons held) {
        Send(QEvent::MouseMove, x, y, Qt::NoButton, held);
    }
    void Release(double x, double y, Qt::MouseButton b, Qt::MouseButtons held) {
        Send(QEvent::MouseButtonRelease, x, y, b, held);
    }
    QString Theta() const { return v.lblTheta2->text(); }
    QString Phi() const { return v.lblPhi2->text(); }

    frmAnzeige v;
    bool loaded = false;
};

// Runs action on the viewer once it is open (inside its modal loop), then closes it.
class WhenViewerOpens : public QObject {
public:
    // Looks for the viewer every 10 ms, because the code that opens it does not return until it is
    // closed. The timer runs in the viewer's own modal loop.
    explicit WhenViewerOpens(std::function<void(frmAnzeige&)> action) : action_(std::move(action)) {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* v = qobject_cast<frmAnzeige*>(w);
                // Passes over the other top-level windows, such as the settings dialog, and
                // viewers that are built but not yet shown or already closed.
                if (!v || !v->isVisible()) continue;
                ++opened;
                action_(*v);
                // Ends the modal loop, which lets the blocked caller go on.
                v->close();
            }
        });
        timer_.start(10);
    }
    // Stays 0 when no viewer was shown, which is how the tests on bad files prove that none came
    // up.
    int opened = 0;

private:
    std::function<void(frmAnzeige&)> action_;
    QTimer timer_;
};

// An object at rest: the last three values, its velocity, are zero.
ObjectRecord At(double x, double y, double z) {
    return {x, y, z, 0, 0, 0};
}

} // namespace

class TestFrmAnzeige : public QObject {
    Q_OBJECT
private slots:
    void formMatchesTheDesign();
    void missingFileWarnsAndTheDialogStaysUsable();
    void unloadableFileWarnsAndIsLeftAlone();
    void extentIsTheLargestDistance();
    void leftDragTurnsTheView_data();
    void leftDragTurnsTheView();
    void dragBackToThePressPointKeepsTheAngles();
    void otherButtonsDoNotTurn();
    void resizeRedrawsWithTheSameAngles();
    void anglesFlowBackIntoTheSettings();
};

void TestFrmAnzeige::formMatchesTheDesign() {
    Fixture f;
    f.Write({At(1, 0, 0)});
    frmAnzeige v(f.m, f.services);
    QCOMPARE(v.windowTitle(), QStringLiteral("Objektpositionen"));
    QVERIFY(v.windowState() & Qt::WindowMaximized);
    QVERIFY(v.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Pixels per twip. At 96 dpi the lefts of 120 and 360 twips come to 8 and 24 pixels, and the
    // height of 375 to 25.
    const double dx = v.logicalDpiX() / 1440.0, dy = v.logicalDpiY() / 1440.0;
    struct Expect {
        QLabel* l;
        int left;
        const char* text;
        Qt::Alignment align;
    };
    for (const Expect& e : {Expect{v.lblTheta, 120, "θ:", Qt::AlignLeft},
                            Expect{v.lblTheta2, 360, "0°", Qt::AlignRight},
                            Expect{v.lblPhi, 1440, "φ:", Qt::AlignLeft},
                            Expect{v.lblPhi2, 1680, "0°", Qt::AlignRight}}) {
        QCOMPARE(e.l->text(), QString::fromUtf8(e.text));
        QCOMPARE(e.l->x(), static_cast<int>(std::lround(e.left * dx)));
        QCOMPARE(e.l->y(), 0);
        QCOMPARE(e.l->height(), static_cast<int>(std::lround(375 * dy)));
        QVERIFY(e.l->alignment() & e.align);
        // The widest text a label shows fits its box.
        const QString widest = e.align == Qt::AlignRight ? QStringLiteral("-180°") : e.l->text();
        QVERIFY(e.l->fontMetrics().horizontalAdvance(widest) <= e.l->width());
        QVERIFY(QFontInfo(e.l->font()).family().size() > 0);
    }
    QCOMPARE(v.lblTheta2->width(), static_cast<int>(std::lround(855 * dx)));
    QVERIFY(v.lblTheta2->font().pointSizeF() <= 18);
    // Greek letters are in the font chosen for them.
    QVERIFY(QFontMetrics(v.lblTheta->font()).inFont(QChar(0x03b8)));
    QVERIFY(QFontMetrics(v.lblPhi->font()).inFont(QChar(0x03c6)));
}

void TestFrmAnzeige::missingFileWarnsAndTheDialogStaysUsable() {
    for (bool named : {true, false}) { // a named file, and the default beside the program
        Fixture f;
        // Without the setting the path falls back to RunDefaultDataFile, checked below.
        if (!named) f.settings.values.erase("Datei");
        frmOptionen dialog(f.m, f.services);
        // The Anzeigen button calls this hook, so the test can open the real viewer with the
        // dialog as its parent.
        dialog.showViewer = [&] { return ShowPositionViewer(f.m, f.services, &dialog); };
        dialog.show();
        // Angles as a user typed them: with no viewer they stay as they are, not rewritten.
        dialog.findChild<QLineEdit*>("txtTheta")->setText("90.0");
        dialog.findChild<QLineEdit*>("txtPhi")->setText("-0.50");
        // No action is needed, but should a viewer open after all, the watcher closes it and the
        // test fails on the count instead of hanging in the modal loop.
        WhenViewerOpens watch([](frmAnzeige&) {});
        dialog.findChild<QPushButton*>("cmdAnzeigen")->click();
        QCOMPARE(watch.opened, 0);
        QCOMPARE(dialog.findChild<QLineEdit*>("txtTheta")->text(), QStringLiteral("90.0"));
        QCOMPARE(dialog.findChild<QLineEdit*>("txtPhi")->text(), QStringLiteral("-0.50"));
        QCOMPARE(f.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.messages.shown[0].text, std::string("Keine Objekte zur Anzeige vorhanden."));
        QVERIFY(f.messages.shown[0].icon == MsgIcon::Warning);
        QVERIFY(f.messages.shown[0].buttons == std::vector<MsgButton>{MsgButton::Ok});
        // The path is remembered although loading failed, and looking for the file must not create
        // it.
        QCOMPARE(QString::fromStdString(f.m.DataFilePath),
                 QString::fromStdString(named ? f.file : f.paths.RunDefaultDataFile()));
        QVERIFY(!QFile::exists(QString::fromStdString(f.m.DataFilePath)));
        // The dialog goes on as before: its entries are there and OK stores them.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.findChild<QLineEdit*>("txtMasse")->text(), QStringLiteral("5E+25"));
        // OK still stores the default mass, so the failed display has not left the dialog half
        // closed.
        dialog.findChild<QPushButton*>("cmdOK")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(f.settings.values["Masse"], std::string("5E+25"));
    }
}

void TestFrmAnzeige::unloadableFileWarnsAndIsLeftAlone() {
    Fixture f;
    {
        QFile big(QString::fromStdString(f.file)); // one record too many, sparse
        QVERIFY(big.open(QIODevice::WriteOnly));
        // A record is six doubles, 48 bytes, so this makes 32768 records where 32767 are allowed,
        // the largest count a 16-bit ObjectCount can hold. resize writes no data, which keeps the
        // test quick.
        QVERIFY(big.resize(32768 * 48));
    }
    const QByteArray before = f.Bytes();
    // A table that is already filled, so that a load which clears or partly overwrites it before
    // failing would show.
    f.m.Objects = {At(1, 2, 3)};
    f.m.ObjectCount = 1;
    WhenViewerOpens watch([](frmAnzeige&) {});
    QVERIFY(!ShowPositionViewer(f.m, f.services, nullptr));
    QCOMPARE(watch.opened, 0);
    QCOMPARE(f.messages.shown.size(), std::size_t(1));
    QCOMPARE(f.messages.shown[0].text,
             DescribeFileError(FileStatus::TooManyRecords, 0, f.file, false));
    QVERIFY(QString::fromStdString(f.messages.shown[0].text).contains("32767"));
    QCOMPARE(f.m.ObjectCount, std::int16_t(1)); // the table is untouched
    QVERIFY(f.Bytes() == before);
}

void TestFrmAnzeige::extentIsTheLargestDistance() {
    Fixture f;
    // The distances are 13 (the root of 9 + 16 + 144), 5 and 12.5. Taking the largest single
    // coordinate would give 12.5, and keeping the last object's distance would too.
    f.Write({At(3, -4, 12), At(5, 0, 0), At(0, 0, -12.5)}); // the first is the farthest
    const QByteArray before = f.Bytes();
    {
        // The inner block destroys the viewer before the file is compared again.
        Viewer w(f);
        QVERIFY(w.loaded);
        QCOMPARE(f.m.Extent, 13.0);
        QCOMPARE(f.m.ObjectCount, std::int16_t(3));
        QCOMPARE(f.m.Objects[0].Z, 12.0);
        QCOMPARE(f.m.DataFilePath, f.file);
    }
    QVERIFY(f.Bytes() == before); // closing the viewer writes nothing
}

// A drag turns the view by one radian for every 600 twips, right and down being positive, and the
// result is brought back between -pi and pi. In the first row 3 + 600 / 600 = 4 becomes 4 - 2 pi =
// -2.283, shown as -131°. In the last, -2.5 - 2 = -4.5 becomes 1.783, or 102°, while phi goes from
// -1 to -2, or -115°.
void TestFrmAnzeige::leftDragTurnsTheView_data() {
    QTest::addColumn<double>("theta");
    QTest::addColumn<double>("phi");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("dy");
    QTest::addColumn<QString>("thetaShown");
    QTest::addColumn<QString>("phiShown");
    QTest::addColumn<double>("thetaAfter");
    QTest::addColumn<double>("phiAfter");
    QTest::newRow("right past pi") << 3.0 << 0.0 << 600.0 << 0.0 << "-131°"
                                   << "0°" << 4 - kTwoPi << 0.0;
    QTest::newRow("down") << 0.0 << 0.25 << 0.0 << 150.0 << "0°"
                          << "29°" << 0.0 << 0.5;
    QTest::newRow("left past -pi") << -2.5 << -1.0 << -1200.0 << -600.0 << "102°"
                                   << "-115°" << -4.5 + kTwoPi << -2.0;
}

void TestFrmAnzeige::leftDragTurnsTheView() {
    QFETCH(double, theta);
    QFETCH(double, phi);
    QFETCH(double, dx);
    QFETCH(double, dy);
    QFETCH(QString, thetaShown);
    QFETCH(QString, phiShown);
    QFETCH(double, thetaAfter);
    QFETCH(double, phiAfter);
    Fixture f;
    f.Write({At(1e11, 2e11, -3e11), At(-2e11, 0, 1e11)});
    f.m.Theta = theta;
    f.m.Phi = phi;
    Viewer w(f);
    // Far enough from the edges that the longest drag, 1200 twips to the left and 600 up, still
    // ends inside the window.
    const double x0 = 3000, y0 = 2000;
    w.Press(x0, y0, Qt::LeftButton, Qt::LeftButton);
    // The stop half-way shows that moves do not add up: if each move added its whole distance from
    // the press point, the first row would turn by 1.5 radians instead of 1.
    w.Move(x0 + dx / 2, y0 + dy / 2, Qt::LeftButton);
    w.Move(x0 + dx, y0 + dy, Qt::LeftButton);
    QCOMPARE(w.Theta(), thetaShown);
    QCOMPARE(w.Phi(), phiShown);
    QCOMPARE(f.m.Theta, theta); // drawing alone changes nothing
    QCOMPARE(f.m.Phi, phi);
    // The release is what writes the angles to ModSCR; until then only the labels and the picture
    // have changed.
    w.Release(x0 + dx, y0 + dy, Qt::LeftButton, Qt::NoButton);
    // A tolerance, because the position goes from twips to pixels and back.
    QVERIFY2(std::fabs(f.m.Theta - thetaAfter) < 1e-9, qPrintable(QString::number(f.m.Theta)));
    QVERIFY2(std::fabs(f.m.Phi - phiAfter) < 1e-9, qPrintable(QString::number(f.m.Phi)));
    QCOMPARE(w.Theta(), thetaShown); // the angles shown at the release stay
    QCOMPARE(w.Phi(), phiShown);
}

void TestFrmAnzeige::dragBackToThePressPointKeepsTheAngles() {
    Fixture f;
    f.Write({At(1, 1, 1)});
    f.m.Theta = 3;
    f.m.Phi = -0.5;
    Viewer w(f);
    QCOMPARE(w.Theta(), QStringLiteral("172°"));
    w.Press(1500, 1500, Qt::LeftButton, Qt::LeftButton);
    // 900 twips turn theta by 1.5 radians, past pi, so the way back also has to undo the wrap.
    w.Move(2400, 900, Qt::LeftButton);
    QVERIFY(w.Theta() != QStringLiteral("172°"));
    w.Move(1500, 1500, Qt::LeftButton);
    w.Release(1500, 1500, Qt::LeftButton, Qt::NoButton);
    // The start angles must return as they were, not as the rounded degrees on the label: 172°
    // would give 3.002.
    QCOMPARE(f.m.Theta, 3.0);
    QCOMPARE(f.m.Phi, -0.5);
    QCOMPARE(w.Theta(), QStringLiteral("172°"));
    QCOMPARE(w.Phi(), QStringLiteral("-29°"));
}

void TestFrmAnzeige::otherButtonsDoNotTurn() {
    Fixture f;
    f.Write({At(1, 1, 1)});
    f.m.Theta = 1;
    f.m.Phi = 0.5;
    Viewer w(f);
    const QString theta = w.Theta(), phi = w.Phi();
    // A copy of its own, so that later drawing into the viewer's buffer cannot change it too.
    const QImage before = w.v.Buffer().copy();

    w.Press(1000, 1000, Qt::RightButton, Qt::RightButton);
    w.Move(2000, 2000, Qt::RightButton);
    QCOMPARE(w.Theta(), theta);
    QCOMPARE(w.Phi(), phi);
    w.Release(2000, 2000, Qt::RightButton, Qt::NoButton);
    QCOMPARE(f.m.Theta, 1.0);
    QCOMPARE(f.m.Phi, 0.5);

    // The drag starts properly with the left button, but a second button held during the moves
    // stops it from turning. Left with right and left with middle are both tried, and even the
    // picture must stay the same.
    w.Press(1000, 1000, Qt::LeftButton, Qt::LeftButton);
    w.Press(1000, 1000, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
    w.Move(2200, 1600, Qt::LeftButton | Qt::RightButton);
    w.Move(2200, 1600, Qt::LeftButton | Qt::MiddleButton);
    QCOMPARE(w.Theta(), theta);
    QCOMPARE(w.Phi(), phi);
    QVERIFY(w.v.Buffer() == before);
}

void TestFrmAnzeige::resizeRedrawsWithTheSameAngles() {
    Fixture f;
    // At Theta = Phi = 0, +Y is to the right: this object lands on the right edge, half-way
    // down, and it recedes at half light speed (pink).
    f.Write({{0, 7e10, 0, 1.5e8, 0, 0}});
    Viewer w(f);
    // One size of common shape, one wide and one tall, so an object placed by the wrong side of
    // the window would miss the right edge.
    for (QSize size : {QSize(400, 300), QSize(640, 200), QSize(333, 517)}) {
        w.v.resize(size);
        // Lets the pending resize and paint events run before the buffer is read.
        QCoreApplication::processEvents();
        QCOMPARE(f.m.Theta, 0.0);
        QCOMPARE(f.m.Phi, 0.0);
        const QImage& b = w.v.Buffer();
        const qreal dpr = w.v.devicePixelRatioF();
        // The buffer is in device pixels: at a ratio of 2 a window of 400 by 300 needs 800 by 600.
        QCOMPARE(b.size(), QSize(static_cast<int>(std::lround(size.width() * dpr)),
                                 static_cast<int>(std::lround(size.height() * dpr))));
        // The only object is also the farthest, so its distance sets the scale and puts it in the
        // last column. The centre stays black.
        QCOMPARE(b.pixel(b.width() - 1, b.height() / 2), qRgb(255, 128, 128));
        QCOMPARE(b.pixel(b.width() / 2, b.height() / 2), qRgb(0, 0, 0));
        QCOMPARE(w.Theta(), QStringLiteral("0°"));
    }
}

void TestFrmAnzeige::anglesFlowBackIntoTheSettings() {
    Fixture f;
    f.Write({At(1e11, 0, 0), At(0, 1e11, 0), At(0, 0, 1e11)});
    frmOptionen dialog(f.m, f.services);
    dialog.showViewer = [&] { return ShowPositionViewer(f.m, f.services, &dialog); };
    dialog.show();
    dialog.findChild<QLineEdit*>("txtTheta")->setText(QStringLiteral("0"));
    dialog.findChild<QLineEdit*>("txtPhi")->setText(QStringLiteral("0"));
    bool modalOverDialog = false;
    WhenViewerOpens watch([&](frmAnzeige& v) {
        // Read inside the action, because the viewer is closed again by the time click returns.
        modalOverDialog = v.isModal() && v.parentWidget() == &dialog;
        auto send = [&](QEvent::Type t, double x, Qt::MouseButton b, Qt::MouseButtons held) {
            // The height stays at 300 twips throughout, so only theta may change.
            const QPointF p(x * v.logicalDpiX() / 1440, 300 * v.logicalDpiY() / 1440);
            QMouseEvent e(t, p, v.mapToGlobal(p), b, held, Qt::NoModifier);
            QApplication::sendEvent(&v, &e);
        };
        send(QEvent::MouseButtonPress, 900, Qt::LeftButton, Qt::LeftButton);
        // From 900 to 1500 is 600 twips, one radian, which the dialog shows in degrees as
        // 57.29577951 and further digits.
        send(QEvent::MouseMove, 1500, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, 1500, Qt::LeftButton, Qt::NoButton);
    });
    dialog.findChild<QPushButton*>("cmdAnzeigen")->click();
    QCOMPARE(watch.opened, 1);
    QVERIFY(modalOverDialog);
    QVERIFY(std::fabs(f.m.Theta - 1) < 1e-9);
    QCOMPARE(f.m.Phi, 0.0);
    // 45 / atan(1) is 180 / pi, the factor from radians to degrees. The field gets the full
    // number, not the whole degrees of the viewer's label.
    QCOMPARE(dialog.findChild<QLineEdit*>("txtTheta")->text().toStdString(),
             NumberToText(f.m.Theta * 45 / std::atan(1.0), NumberLocale{"."}));
    QVERIFY(dialog.findChild<QLineEdit*>("txtTheta")->text().startsWith("57.29577951"));
    QCOMPARE(dialog.findChild<QLineEdit*>("txtPhi")->text(), QStringLiteral("0"));
    QVERIFY(f.settings.values.count("Theta") == 0); // nothing stored before OK
}

QTEST_MAIN(TestFrmAnzeige)
#include "tst_frmAnzeige.moc"
