/*
 * Tests the options dialog through its widgets, with the store, files, message boxes and save
 * dialog replaced by fakes. A Fixture fills the fake store, builds the dialog over it and shows
 * it; the test then sets boxes and clicks buttons by object name, and reads the outcome from the
 * store, the recorded messages and the module m. Texts pass through two forms: the boxes show
 * angles in degrees, the store and the module hold radians. A recurring rule is that a refused or
 * abandoned dialog leaves the store exactly as it was.
 */
#include "dialogs/frmOptionen.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>
#include <cmath>
#include <map>
#include <numbers>

using namespace orvel;

namespace {

// Reports that nothing exists and nothing was removed, so a test's outcome does not depend on what
// lies on the machine's disk.
class NoFiles final : public FileSystem {
public:
    bool FileExists(const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
};

using Store = std::map<std::string, std::string>;

// One dialog over fresh fakes; the store can be preset before the dialog is made.
struct Fixture {
    explicit Fixture(std::string separator = ".", Store preset = {}) {
        // The store and the paths are filled before the services and the dialog are built, because
        // the dialog takes its texts from the store as it opens.
        settings.values = std::move(preset);
        paths.folder = "/opt/orvel";
        paths.baseName = "OrvelBS";
        services = std::make_unique<Services>(
            Services{settings, files, messages, saveDialog, NumberLocale{separator}, paths});
        dialog = std::make_unique<frmOptionen>(m, *services);
        // Shown at once, since several tests use isVisible() to tell whether a button closed the
        // dialog or left it open.
        dialog->show();
    }
    // findChild searches by objectName and yields null for an unknown one, so the names given to
    // these helpers must match those the dialog sets.
    QLineEdit* box(const char* name) { return dialog->findChild<QLineEdit*>(name); }
    QCheckBox* check(const char* name) { return dialog->findChild<QCheckBox*>(name); }
    void click(const char* name) { dialog->findChild<QPushButton*>(name)->click(); }
    // setText replaces the whole text without going through key events, so it also works for text
    // that a user would type piece by piece.
    void type(const char* name, const char* text) { box(name)->setText(QString::fromUtf8(text)); }
    QString shown(const char* name) { return box(name)->text(); }

    MemorySettings settings;
    NoFiles files;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    ProgramPlace paths;
    std::unique_ptr<Services> services;
    ModSCR m;
    // Declared last so that it is destroyed first, while the module and the services it was built
    // on still exist.
    std::unique_ptr<frmOptionen> dialog;
};

// What OK writes when the dialog opened on an empty store and nothing was changed. Its size also
// serves as the number of keys a complete store has, and the damaged-store test takes it as a
// valid base in which to spoil one key.
const Store kDefaultsStored = {{"Masse", "5E+25"},  {"Anzahl", "100"}, {"Radius", "1E+15"},
                               {"Lambda", "1"},     {"Zeit", "2"},     {"rotieren", "False"},
                               {"Linien", "False"}, {"Theta", "0"},    {"Phi", "0"}};

} // namespace

// Qt Test runs a slot that has a _data twin once per row, and QFETCH picks the values by column
// name. There is no shared set-up slot: each test builds its own Fixture, so no state passes from
// one test or row to the next.
class TestFrmOptionen : public QObject {
    Q_OBJECT
private slots:
    void formMatchesTheDesign();
    void showsDefaultsAndOkStoresThem();
    void showsStoredTextsAsTheyAre();
    void okConvertsEveryNumber_data();
    void okConvertsEveryNumber();
    void angleComesBackInDegrees_data();
    void angleComesBackInDegrees();
    void rotationDisablesTheAngleBoxes();
    void leavingWithoutOkStoresNothing_data();
    void leavingWithoutOkStoresNothing();
    void badEntryIsRefused_data();
    void badEntryIsRefused();
    void badStoredTextsNeverHalfStore_data();
    void badStoredTextsNeverHalfStore();
    void anzeigenHandsTheAnglesToTheViewer();
    void anzeigenRefusesABadAngle();
    void longNumbersShowTheirStart();
    void dateiRunsTheChooser();
};

void TestFrmOptionen::formMatchesTheDesign() {
    Fixture f;
    QDialog& d = *f.dialog;
    QCOMPARE(d.objectName(), QStringLiteral("frmOptionen"));
    QCOMPARE(d.windowTitle(), QStringLiteral("Einstellungen"));
    const Qt::WindowFlags flags = d.windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // The window type is a value spread over several bits, so it is masked out and compared whole
    // instead of being tested like a single flag.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool); // no task-bar entry

    // Client size and position in twips at the screen's logical resolution.
    const double dpiX = d.screen()->logicalDotsPerInchX(), dpiY = d.screen()->logicalDotsPerInchY();
    // 1440 twips make an inch. At 96 dpi the width is 4890 * 96 / 1440 = 326 pixels and the height
    // 4410 * 96 / 1440 = 294. The two axes are scaled separately because their resolutions can
    // differ.
    QCOMPARE(d.width(), int(std::lround(4890 * dpiX / 1440)));
    QCOMPARE(d.height(), int(std::lround(4410 * dpiY / 1440)));
    // Equal minimum and maximum mean that the user cannot resize the window.
    QCOMPARE(d.minimumSize(), d.maximumSize());
    QCOMPARE(d.pos(),
             QPoint(int(std::lround(2760 * dpiX / 1440)), int(std::lround(3750 * dpiY / 1440))));
    QCOMPARE(f.box("txtPhi")->geometry().left(), int(std::lround(2400 * dpiX / 1440)));

    // The saver's password is no screen lock, and the dialog says so.
    auto* hint = d.findChild<QLabel*>("lblHinweis");
    QVERIFY(hint && hint->isVisible());
    // U+00AD is the soft hyphen, which marks where a word may be broken. It is taken out so that
    // the comparison depends on the wording and not on the break points.
    QCOMPARE(hint->text().remove(QChar(0xad)),
             QString::fromUtf8("Das Passwort des Bildschirmschoners ersetzt nicht die "
                               "Bildschirmsperre des Systems."));

    // Tab order of the focusable controls, starting at the first box.
    const char* order[] = {"txtMasse",    "txtAnzahl", "txtZeit",      "txtLambda", "txtRadius",
                           "chkRot",      "txtTheta",  "txtPhi",       "chkLinien", "cmdDatei",
                           "cmdAnzeigen", "cmdOK",     "cmdAbbrechen", "txtMasse"};
    // The list ends with the box it began with, which proves that the chain closes into a ring
    // after cmdAbbrechen. The focus chain also holds widgets that take no focus, such as labels;
    // these are skipped, as Tab does.
    QWidget* w = f.box("txtMasse");
    for (const char* name : order) {
        QCOMPARE(w->objectName(), QString(name));
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus) w = w->nextInFocusChain();
    }
    for (const char* name :
         {"txtMasse", "txtAnzahl", "txtZeit", "txtLambda", "txtRadius", "txtTheta", "txtPhi"})
        QVERIFY2(f.box(name)->alignment() & Qt::AlignRight, name);
    QVERIFY(d.findChild<QPushButton*>("cmdOK")->isDefault());
}

void TestFrmOptionen::showsDefaultsAndOkStoresThem() {
    Fixture f;
    QCOMPARE(f.shown("txtMasse"), QStringLiteral("5E+25"));
    QCOMPARE(f.shown("txtAnzahl"), QStringLiteral("100"));
    QCOMPARE(f.shown("txtZeit"), QStringLiteral("2"));
    QCOMPARE(f.shown("txtLambda"), QStringLiteral("1"));
    QCOMPARE(f.shown("txtRadius"), QStringLiteral("1E+15"));
    QCOMPARE(f.shown("txtTheta"), QStringLiteral("0"));
    QCOMPARE(f.shown("txtPhi"), QStringLiteral("0"));
    QVERIFY(!f.check("chkRot")->isChecked());
    QVERIFY(!f.check("chkLinien")->isChecked());
    QVERIFY(f.box("txtTheta")->isEnabled() && f.box("txtPhi")->isEnabled());
    QVERIFY(f.settings.values.empty()); // loading wrote nothing

    // Enter in a box presses the default button.
    QTest::keyClick(f.box("txtMasse"), Qt::Key_Return);
    // The whole map is compared, so a missing key and a surplus one both fail.
    QCOMPARE(f.settings.values, kDefaultsStored);
    QCOMPARE(f.dialog->result(), int(QDialog::Accepted));
    QVERIFY(!f.dialog->isVisible());
    QVERIFY(f.messages.shown.empty());
}

// Number texts are shown as stored, not parsed and formatted anew: \"7.50\" keeps its last zero. A
// key that is absent, here Radius, falls back to its default. Angles are the exception: the
// store's -0.785398163397448 rad goes to the module unchanged and appears in the box as -45.
void TestFrmOptionen::showsStoredTextsAsTheyAre() {
    Fixture f(".", {{"Masse", "7.50"},
                    {"Anzahl", "12"},
                    {"Zeit", "0.5"},
                    {"Linien", "True"},
                    {"Theta", "1.5707963267949"},
                    {"Phi", "-0.785398163397448"}});
    QCOMPARE(f.shown("txtMasse"), QStringLiteral("7.50"));
    QCOMPARE(f.shown("txtAnzahl"), QStringLiteral("12"));
    QCOMPARE(f.shown("txtZeit"), QStringLiteral("0.5"));
    QCOMPARE(f.shown("txtRadius"), QStringLiteral("1E+15"));
    QVERIFY(f.check("chkLinien")->isChecked());
    QCOMPARE(f.m.Theta, 1.5707963267949);
    QCOMPARE(f.m.Phi, -0.785398163397448);
    QCOMPARE(f.shown("txtPhi"), QStringLiteral("-45"));
}

// Each row types one text and names the text OK must store for it. Counts are floored, 12.7 to 12,
// and 32767 is still accepted. Numbers are written anew with up to 15 significant digits, so
// blanks and trailing zeros go and 90 degrees becomes 1.5707963267949. With \",\" as separator
// both the typed and the stored text use the comma.
void TestFrmOptionen::okConvertsEveryNumber_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    const struct {
        const char *row, *separator, *box, *typed, *key, *stored;
    } rows[] = {
        {"count floored", ".", "txtAnzahl", "12.7", "Anzahl", "12"},
        {"count in exponent form", ".", "txtAnzahl", "3.2767E+04", "Anzahl", "32767"},
        {"mass exponent", ".", "txtMasse", "5e25", "Masse", "5E+25"},
        {"mass blanks", ".", "txtMasse", " 7.50 ", "Masse", "7.5"},
        {"time step", ".", "txtZeit", "0.5", "Zeit", "0.5"},
        {"radius", ".", "txtRadius", "1000000000000000", "Radius", "1E+15"},
        {"negative lambda", ".", "txtLambda", "-2.50", "Lambda", "-2.5"},
        {"theta to radians", ".", "txtTheta", "90", "Theta", "1.5707963267949"},
        {"phi to radians", ".", "txtPhi", "-180", "Phi", "-3.14159265358979"},
        {"de count", ",", "txtAnzahl", "12,7", "Anzahl", "12"},
        {"de time step", ",", "txtZeit", "0,5", "Zeit", "0,5"},
        {"de theta", ",", "txtTheta", "90", "Theta", "1,5707963267949"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.row) << QString(r.separator) << QString(r.box) << QString(r.typed)
                             << QString(r.key) << QString(r.stored);
}

void TestFrmOptionen::okConvertsEveryNumber() {
    QFETCH(QString, separator);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    Fixture f(separator.toStdString());
    f.box(box.toUtf8().constData())->setText(typed);
    f.click("cmdOK");
    QVERIFY(f.messages.shown.empty());
    QCOMPARE(QString::fromStdString(f.settings.values[key.toStdString()]), stored);
    // The boxes left alone are stored with their defaults, so one changed box still yields the
    // full set of keys.
    QCOMPARE(f.settings.values.size(), kDefaultsStored.size());
    QCOMPARE(f.m.Theta, 0.0); // OK changes no module value
}

// The store keeps 15 digits, so a round trip can show the rounding. 90 degrees is stored as
// 1.5707963267949, about 3.4E-15 above pi/2, which is 1.9E-13 degrees too much and shows as
// 90.0000000000002. For 12,5 the error is too small to reach the 15th digit, and the text returns
// unchanged.
void TestFrmOptionen::angleComesBackInDegrees_data() {
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shownAgain");
    QTest::newRow("C") << "."
                       << "90"
                       << "90.0000000000002";
    QTest::newRow("de") << ","
                        << "90"
                        << "90,0000000000002";
    QTest::newRow("de fraction") << ","
                                 << "12,5"
                                 << "12,5";
}

void TestFrmOptionen::angleComesBackInDegrees() {
    QFETCH(QString, separator);
    QFETCH(QString, typed);
    QFETCH(QString, shownAgain);
    // Only the stored texts outlive the inner block. The second dialog therefore starts as after a
    // restart, with a new module and nothing else carried over.
    Store stored;
    {
        Fixture f(separator.toStdString());
        f.box("txtTheta")->setText(typed);
        f.click("cmdOK");
        stored = f.settings.values;
    }
    Fixture again(separator.toStdString(), stored);
    QCOMPARE(again.shown("txtTheta"), shownAgain);
}

void TestFrmOptionen::rotationDisablesTheAngleBoxes() {
    {
        Fixture f;
        f.type("txtTheta", "30");
        f.check("chkRot")->click();
        QVERIFY(!f.box("txtTheta")->isEnabled() && !f.box("txtPhi")->isEnabled());
        QCOMPARE(f.shown("txtTheta"), QStringLiteral("30"));
        f.check("chkRot")->click();
        QVERIFY(f.box("txtTheta")->isEnabled() && f.box("txtPhi")->isEnabled());
        // The third click leaves the box checked, so OK runs with both angle boxes disabled.
        f.check("chkRot")->click();
        f.click("cmdOK");
        QCOMPARE(f.settings.values["rotieren"], std::string("True"));
        // Disabled boxes are stored as well.
        QCOMPARE(f.settings.values["Theta"], NumberToText(30 * std::atan(1.0) / 45, {"."}));
    }
    // A stored \"True\" must disable the boxes at opening too, with no click to trigger it.
    Fixture f(".", {{"rotieren", "True"}});
    QVERIFY(f.check("chkRot")->isChecked());
    QVERIFY(!f.box("txtTheta")->isEnabled() && !f.box("txtPhi")->isEnabled());
}

void TestFrmOptionen::leavingWithoutOkStoresNothing_data() {
    QTest::addColumn<int>("how");
    QTest::newRow("Abbrechen") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("close box") << 2;
}

void TestFrmOptionen::leavingWithoutOkStoresNothing() {
    QFETCH(int, how);
    // Only two keys are preset, so a way out that wrote the defaults for the missing ones would
    // fail the comparison as well.
    const Store before = {{"Masse", "1E+30"}, {"Zeit", "3"}};
    Fixture f(".", before);
    f.type("txtMasse", "2");
    f.type("txtTheta", "45");
    f.check("chkLinien")->click();
    // Button, Escape key and window close take different routes through Qt, yet all must hide the
    // dialog, give Rejected and drop the three changes made above.
    if (how == 0) f.click("cmdAbbrechen");
    if (how == 1) QTest::keyClick(f.box("txtMasse"), Qt::Key_Escape);
    if (how == 2) f.dialog->close();
    QVERIFY(!f.dialog->isVisible());
    QCOMPARE(f.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(f.settings.values, before);
}

// The field column is the label the message must quote. The rows cover both ends of the count:
// 40000 is too large, and 0.9 is refused because it floors to 0. An empty box is not read as zero,
// and a number followed by other text is not cut down to its valid start. With \".\" as separator,
// \"1,5\" is no number.
void TestFrmOptionen::badEntryIsRefused_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    const struct {
        const char *row, *box, *typed, *field;
    } rows[] = {
        {"mass not a number", "txtMasse", "abc", "Masse eines Objekts"},
        {"mass too large", "txtMasse", "1E+999", "Masse eines Objekts"},
        {"count too large", "txtAnzahl", "40000", "Anzahl der Objekte"},
        {"count floors to zero", "txtAnzahl", "0.9", "Anzahl der Objekte"},
        {"count negative", "txtAnzahl", "-2", "Anzahl der Objekte"},
        {"time step empty", "txtZeit", "", "Berechnungsintervall"},
        {"lambda other separator", "txtLambda", "1,5", "Dichte/kritische Dichte"},
        {"radius trailing text", "txtRadius", "1E+15 m", "Anfangsradius"},
        {"theta", "txtTheta", "neunzig", "Theta"},
        {"phi", "txtPhi", "1e", "Phi"},
    };
    for (const auto& r : rows)
        QTest::newRow(r.row) << QString(r.box) << QString(r.typed) << QString::fromUtf8(r.field);
}

void TestFrmOptionen::badEntryIsRefused() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    Fixture f;
    QApplication::setActiveWindow(f.dialog.get());
    QVERIFY(QTest::qWaitForWindowActive(f.dialog.get()));
    QLineEdit* bad = f.box(box.toUtf8().constData());
    bad->setText(typed);
    f.click("cmdOK");
    // Nothing at all may be stored, not even the valid boxes that come before the bad one.
    QVERIFY(f.settings.values.empty());
    QVERIFY(f.dialog->isVisible());
    // One message for one bad entry; it quotes the field, and the focus moves to that box so that
    // the user can correct it at once.
    QCOMPARE(f.messages.shown.size(), std::size_t(1));
    const auto& msg = f.messages.shown.front();
    QCOMPARE(msg.icon, MsgIcon::Warning);
    const QString text = QString::fromStdString(msg.text);
    QVERIFY2(text.contains(QString::fromUtf8("„") + field + QString::fromUtf8("“")),
             qPrintable(text));
    QCOMPARE(f.dialog->focusWidget(), bad);

    // Once corrected, OK stores everything.
    bad->setText(box == "txtAnzahl" ? "100" : "1");
    f.click("cmdOK");
    QCOMPARE(f.settings.values.size(), kDefaultsStored.size());
}

// The viewer is a callback here, which notes what the module holds when it is called and then
// changes the angles as a user turning the view would. The dialog must write its boxes into the
// module before the call and read the angles back after it.
void TestFrmOptionen::anzeigenHandsTheAnglesToTheViewer() {
    Fixture f(",", {{"Linien", "False"}, {"Theta", "0,5"}});
    f.type("txtTheta", "90");
    f.type("txtPhi", "-22,5");
    f.check("chkLinien")->click();
    int calls = 0;
    // These start values differ from the expected ones, so a dialog that failed to pass the boxes
    // on could not go unnoticed.
    double thetaSeen = 0, phiSeen = 0;
    bool linesSeen = false;
    f.dialog->showViewer = [&] {
        ++calls;
        thetaSeen = f.m.Theta;
        phiSeen = f.m.Phi;
        linesSeen = f.m.VelocityLines;
        f.m.Theta = std::numbers::pi; // the viewer turned the view
        f.m.Phi = 0;
        return true;
    };
    f.click("cmdAnzeigen");
    QCOMPARE(calls, 1);
    // atan(1) is pi/4, so atan(1) / 45 is one degree in radians. The comparison expects the typed
    // angle itself, not one rounded to 15 digits by way of a text.
    QCOMPARE(thetaSeen, 90 * std::atan(1.0) / 45);
    QCOMPARE(phiSeen, -22.5 * std::atan(1.0) / 45);
    QVERIFY(linesSeen);
    // The viewer's pi comes back as 180 degrees and replaces the typed 90.
    QCOMPARE(f.shown("txtTheta"), QStringLiteral("180"));
    QCOMPARE(f.shown("txtPhi"), QStringLiteral("0"));
    QCOMPARE(f.settings.values.size(), std::size_t(2)); // nothing stored
    // The store still holds its old text: showing the viewer changes only the module and the
    // boxes.
    QCOMPARE(f.settings.values["Theta"], std::string("0,5"));
    QVERIFY(f.dialog->isVisible());
}

void TestFrmOptionen::anzeigenRefusesABadAngle() {
    Fixture f;
    f.m.Theta = 0.25;
    f.type("txtPhi", "x");
    f.check("chkLinien")->click();
    bool called = false;
    f.dialog->showViewer = [&] {
        called = true;
        return true;
    };
    f.click("cmdAnzeigen");
    QVERIFY(!called);
    QCOMPARE(f.messages.shown.size(), std::size_t(1));
    QVERIFY(QString::fromStdString(f.messages.shown[0].text).contains("Phi"));
    QCOMPARE(f.m.Theta, 0.25);
    QVERIFY(!f.m.VelocityLines);
    // The bad text stays in its box for the user to correct.
    QCOMPARE(f.shown("txtPhi"), QStringLiteral("x"));
}

// A number longer than its box shows its first digits, not its last: for the texts the
// dialog puts in at opening and those the viewer's angles bring back.
void TestFrmOptionen::longNumbersShowTheirStart() {
    Fixture f(".", {{"Masse", "1.23456789012345678901E+25"}});
    f.dialog->showViewer = [&] {
        f.m.Theta = -130.816881947671 * std::atan(1.0) / 45; // a drag in the viewer
        f.m.Phi = 90.0000000000002 * std::atan(1.0) / 45;
        return true;
    };
    f.click("cmdAnzeigen");
    for (const char* name : {"txtMasse", "txtTheta", "txtPhi"}) {
        QLineEdit* box = f.box(name);
        // Confirms that the text really is wider than its box; with a shorter one the checks below
        // would prove nothing.
        QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) > box->width(), name);
        // QLineEdit scrolls to keep the cursor in view and setText leaves the cursor at the end,
        // so the start shows only if the cursor is moved back to 0.
        QCOMPARE(box->cursorPosition(), 0);
        QVERIFY2(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < box->width() / 4,
                 name); // the start in view
    }
    QVERIFY(f.shown("txtTheta").startsWith("-130.8"));
}

// The suggested name is the program's folder and base name with \".dat\". An answer without an
// ending gets \".dat\" added, and the path is stored at once, without OK. It is the only key
// written, so the other settings still wait for OK.
void TestFrmOptionen::dateiRunsTheChooser() {
    Fixture f;
    f.saveDialog.answer = "/data/wolke";
    f.click("cmdDatei");
    QCOMPARE(f.saveDialog.calls, 1);
    QCOMPARE(f.saveDialog.askedName, std::string("/opt/orvel/OrvelBS.dat"));
    QCOMPARE(f.settings.values, (Store{{"Datei", "/data/wolke.dat"}}));
    QVERIFY(f.dialog->isVisible());
}

// Whatever a damaged store holds, the dialog opens; a number key's text is shown as stored and
// refused on OK with nothing written, and so is an angle's; a Boolean that does not convert
// opens as unchecked and OK then stores a clean value.
void TestFrmOptionen::badStoredTextsNeverHalfStore_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("storedOnOk"); // empty: refused, nothing stored
    const char* texts[] = {"", "abc", "1e999", "NaN", "-1", "40000", "0,5", "True ", "yes"};
    for (const char* key : {"Masse", "Radius", "Lambda", "Zeit", "Anzahl"}) {
        for (const char* t : texts) {
            const std::string k = key, tx = t;
            const bool number = tx == "-1" || tx == "40000";
            // -1 is a fine mass, radius, Lambda or time step; 40000 and -1 are no count.
            QString stored;
            // Only these two texts are numbers in the \".\" locale; \"0,5\" is not. Leaving stored
            // empty marks a refusal.
            if (number && k != "Anzahl") stored = QString::fromStdString(tx);
            QTest::newRow((k + " = '" + tx + "'").c_str()) << QString(key) << QString(t) << stored;
        }
    }
    for (const char* key : {"rotieren", "Linien"})
        for (const char* t : texts) {
            // For the Booleans no text leads to a refusal. \"True \" counts as true despite its
            // trailing blank; the other texts, numbers included, end up as \"False\".
            const std::string tx = t;
            QTest::newRow((std::string(key) + " = '" + tx + "'").c_str())
                << QString(key) << QString(t) << QString(tx == "True " ? "True" : "False");
        }
    for (const char* key : {"Theta", "Phi"})
        for (const char* t : texts) {
            const std::string tx = t;
            // -1 rad is shown in degrees and stored back in radians, to 15 digits.
            const QString back = tx == "-1" || tx == "40000" ? QString(t) : QString();
            QTest::newRow((std::string(key) + " = '" + tx + "'").c_str())
                << QString(key) << QString(t) << back;
        }
}

void TestFrmOptionen::badStoredTextsNeverHalfStore() {
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, storedOnOk);
    // The other keys hold valid values, so any refusal must come from the damaged one.
    Store preset = kDefaultsStored;
    preset[key.toStdString()] = text.toStdString();
    Fixture f(".", preset);
    if ((key == "Theta" || key == "Phi") && storedOnOk.isEmpty()) // as stored: OK names it
        QCOMPARE(f.shown(key == "Theta" ? "txtTheta" : "txtPhi"), text);
    f.click("cmdOK");
    if (storedOnOk.isEmpty()) {
        // The damaged text itself must survive too: a refusal neither repairs nor removes it.
        QCOMPARE(f.settings.values, preset);
        QCOMPARE(f.messages.shown.size(), std::size_t(1));
        QVERIFY(f.dialog->isVisible());
    } else {
        QVERIFY(f.messages.shown.empty());
        QVERIFY(!f.dialog->isVisible());
        const auto stored =
            TextToNumber(f.settings.values.at(key.toStdString()), NumberLocale{"."});
        // Numbers are compared by value, because an angle has gone from radians to degrees and
        // back. The tolerance is mostly relative: for 40000 it is 4E-5, and the 1E-12 covers
        // values near zero. Booleans, and a text that is no number, are compared as text.
        if (stored && key != "rotieren" && key != "Linien")
            QVERIFY2(std::fabs(*stored - storedOnOk.toDouble()) <=
                         1e-9 * std::fabs(*stored) + 1e-12,
                     f.settings.values.at(key.toStdString()).c_str());
        else
            QCOMPARE(QString::fromStdString(f.settings.values.at(key.toStdString())), storedOnOk);
    }
}

// QTEST_MAIN creates the QApplication that widgets need. The .moc include after it is required
// because the Q_OBJECT class is defined in a .cpp and not in a header.
QTEST_MAIN(TestFrmOptionen)
#include "tst_frmOptionen.moc"
