#include "dialogs/frmPWAbfrage.h"
#include "dialogs/frmPWEingabe.h"
#include "forms/FormLayout.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSaveFileDialog.h"
#include "run/PasswordHash.h"
#include "run/Services.h"
#include "saver/frmBildschirm.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include <functional>
#include <string>

using namespace orvel;

namespace {

struct Env {
    MemorySettings settings;
    SystemFileSystem files;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    Services services{settings, files, messages, saveDialog, NumberLocale{"."}, ProgramPlace{}};
    ModSCR m;
};

// Finds a control by type and object name at any depth. The name is decoded as UTF-8 because some
// names contain umlauts. A missing control ends the whole run through qFatal, so callers use the
// result without a null check.
template <class T> T* Child(QWidget& w, const char* utf8Name) {
    T* c = w.findChild<T*>(QString::fromUtf8(utf8Name));
    if (!c) qFatal("no child %s", utf8Name);
    return c;
}

// The names of the focusable controls in tab order, starting from the given one.
QStringList TabOrder(QWidget* first) {
    QStringList names;
    QWidget* w = first;
    // The focus chain is a ring through the window, so the walk ends when it is back at the start.
    // Widgets that Tab does not reach, such as labels, are passed over. The start decides the
    // order of the result: the unlock dialog read from cmdOK gives cmdOK, txtPasswort.
    do {
        if (w->focusPolicy() & Qt::TabFocus) names << w->objectName();
        w = w->nextInFocusChain();
    } while (w != first);
    return names;
}

// The dialog laid out from its layout table at the screen's resolution: every control of the
// table topTwips further down (below a caption the dialog draws itself), and the dialog's own
// controls outside the table where given.
struct OwnControl {
    const char* name;
    int left, top, width, height;
};
void CheckTwipGeometry(QDialog& d, const FormDef& def, int topTwips = 0,
                       std::initializer_list<OwnControl> own = {}) {
    auto px = [](int twips, int dpi) {
        return static_cast<int>(std::lround(twips * dpi / 1440.0));
    };
    const int dx = d.logicalDpiX(), dy = d.logicalDpiY();
    auto check = [&](const std::string& name, int left, int top, int width, int height) {
        const QRect g = Child<QWidget>(d, name.c_str())->geometry();
        QCOMPARE(g, QRect(px(left, dx), px(top, dy), px(width, dx), px(height, dy)));
    };
    for (const ControlDef& c : def.controls) {
        if (c.style & kOnDemand) continue; // placed when it has something to say
        check(std::string(c.name), c.rect.left, c.rect.top + topTwips, c.rect.width, c.rect.height);
    }
    for (const OwnControl& c : own) check(c.name, c.left, c.top, c.width, c.height);
    const QSize client(px(def.width, dx), px(def.height + topTwips, dy));
    QCOMPARE(d.size(), client);
    QCOMPARE(d.minimumSize(), client); // fixed: the frame offers no resizing
    QCOMPARE(d.maximumSize(), client);
    QCOMPARE(d.pos(), QPoint(px(def.left, dx), px(def.top, dy)));
}

void CheckFrame(QDialog& d, const char* caption) {
    QCOMPARE(d.windowTitle(), QString::fromUtf8(caption));
    const Qt::WindowFlags f = d.windowFlags();
    QVERIFY(f & Qt::WindowCloseButtonHint);
    QVERIFY(!(f & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
}

void CheckMasked(QLineEdit* box) {
    // Password echo mode leaves the masking character to the style, so the style is asked too,
    // with this box as the widget, in case it answers differently for other boxes.
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    QCOMPARE(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, box),
             int('*'));
}

// Types text key by key, also characters that have no key of their own.
void Type(QWidget* w, const QString& text) {
    // The character travels as the text of the event and the key code stays unknown, so an ü
    // arrives whatever the keyboard layout.
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), {});
}

// Runs a modal exec of the dialog, doing action once it is open. If the dialog is still open
// after the action's events, it is ended with code -1, so a dialog that fails to close shows
// as that result instead of hanging the test.
int ExecWith(QDialog& d, const std::function<void()>& action) {
    // Queued before exec blocks and run by exec's own event loop, when the dialog is already
    // shown. With the dialog as context object, the shot is dropped if the dialog is destroyed
    // first.
    QTimer::singleShot(0, &d, [&] {
        QVERIFY(d.isVisible());
        action();
        // Queued only when the action has returned, so however long a key press inside it takes,
        // the dialog is not ended under it. The code -1 differs from both Accepted (1) and
        // Rejected (0).
        QTimer::singleShot(0, &d, [&] {
            if (d.isVisible()) d.done(-1);
        });
    });
    return d.exec();
}

} // namespace

// The setPassword slots cover frmPWEingabe, the unlock slots frmPWAbfrage alone or kept by an
// UnlockPrompt, and the last two the saver window together with the prompt. A slot ending in _data
// fills the table for its namesake, which then runs once per row.
class PasswordDialogs : public QObject {
    Q_OBJECT
private slots:
    void setPasswordLooksAsLaidOut();
    void setPasswordStoresAHashOfAgreeingEntries();
    void setPasswordBothEmptyRemovesProtection();
    void setPasswordMismatch_data();
    void setPasswordMismatch();
    void setPasswordLeaveStoresNothing_data();
    void setPasswordLeaveStoresNothing();
    void setPasswordEnterPressesTheFocusedButton_data();
    void setPasswordEnterPressesTheFocusedButton();

    void unlockLooksAsLaidOut();
    void unlockRightAndWrongPassword_data();
    void unlockRightAndWrongPassword();
    void unlockEscapeDoesNothing();
    void unlockTypedAtOnce_data();
    void unlockTypedAtOnce();
    void unlockKeepsTextUntilTheCloseBoxDiscardsIt();
    void unlockEndsOnASignalsClose();
    void unlockCheckLetsASignalsCloseThrough();
    void unlockHoldsAWrongPasswordsAnswer();
    void unlockSaysWhenNoPasswordCanMatch();
    void saverCloseRequestAsksForThePassword();
    void keysOnTheSaverGoToTheOpenQuestion();
};

void PasswordDialogs::setPasswordLooksAsLaidOut() {
    Env e;
    frmPWEingabe d(e.services);
    CheckFrame(d, "Passwort-Eingabe");
    QCOMPARE(d.windowFlags() & Qt::WindowType_Mask, Qt::Tool); // no task-bar entry
    CheckTwipGeometry(d, forms::frmPWEingabe);
    QCOMPARE(Child<QLabel>(d, "lblNeu")->text(), QString::fromUtf8("Neues Passwort:"));
    QCOMPARE(Child<QLabel>(d, "lblBestätigung")->text(), QString::fromUtf8("Bestätigung:"));
    QCOMPARE(Child<QPushButton>(d, "cmdAbbrechen")->text(), QStringLiteral("Abbrechen"));
    QVERIFY(Child<QPushButton>(d, "cmdOK")->isDefault());
    CheckMasked(Child<QLineEdit>(d, "txtNeu"));
    CheckMasked(Child<QLineEdit>(d, "txtBestätigung"));
    QCOMPARE(TabOrder(Child<QWidget>(d, "txtNeu")),
             QStringList({"txtNeu", QString::fromUtf8("txtBestätigung"), "cmdOK", "cmdAbbrechen"}));
}

void PasswordDialogs::setPasswordStoresAHashOfAgreeingEntries() {
    Env e;
    e.settings.values["Passwort"] = HashPassword("alt");
    frmPWEingabe d(e.services);
    auto* neu = Child<QLineEdit>(d, "txtNeu");
    auto* best = Child<QLineEdit>(d, "txtBestätigung");
    const int result = ExecWith(d, [&] {
        Type(neu, QString::fromUtf8("Grün-7"));
        Type(best, QString::fromUtf8("Grün-7"));
        QTest::keyClick(best, Qt::Key_Return); // Enter presses the default button
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QVERIFY(e.messages.shown.empty());
    const std::string stored = e.settings.values["Passwort"];
    QVERIFY(stored.rfind("$argon2id$", 0) == 0);
    QVERIFY(PasswordMatches("Grün-7", stored));
    QVERIFY(!PasswordMatches("alt", stored));
    QVERIFY(neu->text().isEmpty() && best->text().isEmpty()); // nothing left behind
}

void PasswordDialogs::setPasswordBothEmptyRemovesProtection() {
    Env e;
    e.settings.values["Passwort"] = HashPassword("alt");
    frmPWEingabe d(e.services);
    const int result = ExecWith(d, [&] { Child<QPushButton>(d, "cmdOK")->click(); });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(e.settings.values["Passwort"], std::string());
}

// Each pair differs in a way that a lenient comparison could let pass: a single character, letter
// case, a trailing space, or one side left empty.
void PasswordDialogs::setPasswordMismatch_data() {
    QTest::addColumn<QString>("neu");
    QTest::addColumn<QString>("best");
    QTest::newRow("one character") << "geheim1"
                                   << "geheim2";
    QTest::newRow("letter case") << "geheim"
                                 << "Geheim";
    QTest::newRow("confirmation empty") << "geheim"
                                        << "";
    QTest::newRow("new empty") << ""
                               << "geheim";
    QTest::newRow("longer") << "geheim"
                            << "geheim ";
}

void PasswordDialogs::setPasswordMismatch() {
    QFETCH(QString, neu);
    QFETCH(QString, best);
    Env e;
    const std::string before = HashPassword("alt");
    e.settings.values["Passwort"] = before;
    frmPWEingabe d(e.services);
    auto* txtNeu = Child<QLineEdit>(d, "txtNeu");
    auto* txtBest = Child<QLineEdit>(d, "txtBestätigung");
    bool stayedOpen = false;
    const int result = ExecWith(d, [&] {
        txtNeu->setText(neu);
        txtBest->setText(best);
        Child<QPushButton>(d, "cmdOK")->click();
        stayedOpen = d.isVisible();
    });
    QVERIFY(stayedOpen);
    QCOMPARE(result, -1);
    QCOMPARE(e.messages.shown.size(), size_t(1));
    const auto& box = e.messages.shown[0];
    QCOMPARE(box.text, std::string("Passwort und Bestätigung stimmen nicht überein."));
    QVERIFY(box.icon == MsgIcon::Warning);
    QVERIFY(box.buttons == std::vector<MsgButton>{MsgButton::Ok});
    QCOMPARE(txtNeu->text(), neu);
    QCOMPARE(txtBest->text(), best);
    QCOMPARE(e.settings.values["Passwort"], before);
}

void PasswordDialogs::setPasswordLeaveStoresNothing_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("Abbrechen") << "Abbrechen";
    QTest::newRow("Escape") << "Escape";
    QTest::newRow("close box") << "close";
}

void PasswordDialogs::setPasswordLeaveStoresNothing() {
    QFETCH(QString, how);
    Env e;
    e.settings.values["Passwort"] = "vorher";
    frmPWEingabe d(e.services);
    auto* neu = Child<QLineEdit>(d, "txtNeu");
    const int result = ExecWith(d, [&] {
        // The two entries agree, so OK would store them; only the way of leaving keeps them out of
        // the settings.
        QTest::keyClicks(neu, "neu");
        QTest::keyClicks(Child<QLineEdit>(d, "txtBestätigung"), "neu");
        if (how == "Abbrechen")
            Child<QPushButton>(d, "cmdAbbrechen")->click();
        else if (how == "Escape")
            QTest::keyClick(neu, Qt::Key_Escape);
        else
            d.close();
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(e.settings.values["Passwort"], std::string("vorher"));
    QVERIFY(e.messages.shown.empty());
}

// The number of Tab presses is also the index into the expected names in the test: 0 stays in
// txtBestätigung, 1 reaches cmdOK, 2 reaches cmdAbbrechen.
void PasswordDialogs::setPasswordEnterPressesTheFocusedButton_data() {
    QTest::addColumn<int>("tabs"); // from the confirmation box
    QTest::addColumn<bool>("stored");
    QTest::newRow("Enter in the box: OK") << 0 << true;
    QTest::newRow("Enter on OK") << 1 << true;
    QTest::newRow("Enter on Abbrechen") << 2 << false;
}

// Enter on a focused button presses that button, not the default one.
void PasswordDialogs::setPasswordEnterPressesTheFocusedButton() {
    QFETCH(int, tabs);
    QFETCH(bool, stored);
    Env e;
    e.settings.values["Passwort"] = "vorher";
    frmPWEingabe d(e.services);
    QString focused;
    const int result = ExecWith(d, [&] {
        // Keyboard focus belongs to the active window. Activating the dialog explicitly keeps the
        // test from depending on a window manager to do it.
        QApplication::setActiveWindow(&d);
        Child<QLineEdit>(d, "txtNeu")->setFocus();
        // The focus widget is asked for again at each key because Tab moves it. Both boxes receive
        // the same q, so whether it is stored depends only on the button that Enter presses.
        Type(d.focusWidget(), "q");
        QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        Type(d.focusWidget(), "q");
        for (int i = 0; i < tabs; ++i) QTest::keyClick(d.focusWidget(), Qt::Key_Tab);
        focused = d.focusWidget()->objectName();
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    });
    const char* expected[] = {"txtBestätigung", "cmdOK", "cmdAbbrechen"};
    QCOMPARE(focused, QString::fromUtf8(expected[tabs]));
    QCOMPARE(result, int(stored ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(e.settings.values["Passwort"] != "vorher", stored);
    if (stored) QVERIFY(PasswordMatches("q", e.settings.values["Passwort"]));
}

void PasswordDialogs::unlockLooksAsLaidOut() {
    Env e;
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner);
    CheckFrame(d, "Passwort-Abfrage");
    QVERIFY(d.windowFlags() & Qt::X11BypassWindowManagerHint); // above the unmanaged saver
    // The caption heads the dialog (no title bar shows it), the controls below it.
    CheckTwipGeometry(d, forms::frmPWAbfrage, 330, {{"lblTitel", 0, 0, 2610, 330}});
    QCOMPARE(Child<QLabel>(d, "lblTitel")->text(), QStringLiteral("Passwort-Abfrage"));
    QVERIFY(Child<QPushButton>(d, "cmdOK")->isDefault());
    CheckMasked(Child<QLineEdit>(d, "txtPasswort"));
    QCOMPARE(TabOrder(Child<QWidget>(d, "cmdOK")), QStringList({"cmdOK", "txtPasswort"}));
    QCOMPARE(d.cursor().shape(), Qt::ArrowCursor);
    QWidget* focus = nullptr;
    ExecWith(d, [&] { focus = d.focusWidget(); });
    QCOMPARE(focus, Child<QWidget>(d, "cmdOK"));
}

// The password is Kühl-9 in each row. Its umlaut makes the conversion from the box's text to the
// stored bytes part of the test, and the KÜHL-9 rows show that letter case counts in both stored
// forms.
void PasswordDialogs::unlockRightAndWrongPassword_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::addColumn<bool>("olderForm"); // stored as older versions scrambled it
    QTest::newRow("right") << QString::fromUtf8("Kühl-9") << true << false;
    QTest::newRow("one character off") << QString::fromUtf8("Kühl-8") << false << false;
    QTest::newRow("upper case") << QString::fromUtf8("KÜHL-9") << false << false;
    QTest::newRow("empty") << QString() << false << false;
    QTest::newRow("older form, right") << QString::fromUtf8("Kühl-9") << true << true;
    QTest::newRow("older form, upper case") << QString::fromUtf8("KÜHL-9") << false << true;
    QTest::newRow("older form, empty") << QString() << false << true;
}

void PasswordDialogs::unlockRightAndWrongPassword() {
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    QFETCH(bool, olderForm);
    Env e;
    const std::string before = olderForm ? *LegacyScrambledForm("Kühl-9") : HashPassword("Kühl-9");
    e.settings.values["Passwort"] = before;
    e.m.Running = true;
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner);
    auto* box = Child<QLineEdit>(d, "txtPasswort");
    const int result = ExecWith(d, [&] {
        QTest::keyClick(&d, Qt::Key_Tab); // from cmdOK to the box
        Type(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    });
    QCOMPARE(result, int(QDialog::Accepted)); // hidden in every case
    QCOMPARE(e.m.Running, !unlocks);
    QVERIFY(e.messages.shown.empty());
    // The older form gives way to a hash at the first unlock; otherwise nothing is written.
    const std::string after = e.settings.values["Passwort"];
    if (olderForm && unlocks) {
        QVERIFY2(after.rfind("$argon2id$", 0) == 0, after.c_str());
        QVERIFY(PasswordMatches("Kühl-9", after));
    } else {
        QCOMPARE(after, before);
    }
}

void PasswordDialogs::unlockEscapeDoesNothing() {
    Env e;
    e.settings.values["Passwort"] = HashPassword("x");
    e.m.Running = true;
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner);
    auto* box = Child<QLineEdit>(d, "txtPasswort");
    bool open = false;
    const int result = ExecWith(d, [&] {
        box->setText("x");
        QTest::keyClick(box, Qt::Key_Escape);
        QTest::keyClick(Child<QWidget>(d, "cmdOK"), Qt::Key_Escape);
        open = d.isVisible();
    });
    QVERIFY(open);
    QCOMPARE(result, -1);
    QVERIFY(e.m.Running);
    QCOMPARE(box->text(), QStringLiteral("x"));
}

void PasswordDialogs::unlockTypedAtOnce_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("unlocks");
    QTest::addColumn<QString>("inBox");
    QTest::newRow("right") << "geheim" << true << "geheim";
    // The space arrives while OK has the focus. It must land in the box as the first character,
    // which makes the text a wrong password; if it pressed OK, the dialog would already be closed
    // after typing.
    QTest::newRow("with a space first") << " geheim" << false << " geheim";
    QTest::newRow("nothing: Enter on OK checks the empty box") << "" << false << "";
}

// OK has the focus when the dialog opens; what is typed at once is not lost: it goes into
// the box, with the focus, and Enter then checks it. A space does not press OK.
void PasswordDialogs::unlockTypedAtOnce() {
    QFETCH(QString, typed);
    QFETCH(bool, unlocks);
    QFETCH(QString, inBox);
    Env e;
    e.settings.values["Passwort"] = HashPassword("geheim");
    e.m.Running = true;
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner);
    auto* ok = Child<QPushButton>(d, "cmdOK");
    auto* box = Child<QLineEdit>(d, "txtPasswort");
    QWidget* focusFirst = nullptr;
    bool openAfterTyping = false;
    const int result = ExecWith(d, [&] {
        focusFirst = d.focusWidget();
        for (QChar ch : typed) // key by key, each to the widget with the focus then
            QTest::sendKeyEvent(QTest::Click, d.focusWidget(),
                                ch == ' ' ? Qt::Key_Space : Qt::Key_unknown, QString(ch), {});
        openAfterTyping = d.isVisible();
        QTest::keyClick(d.focusWidget(), Qt::Key_Return);
    });
    QCOMPARE(focusFirst, static_cast<QWidget*>(ok));
    QVERIFY(openAfterTyping);
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(box->text(), inBox);
    QCOMPARE(e.m.Running, !unlocks);
}

void PasswordDialogs::unlockKeepsTextUntilTheCloseBoxDiscardsIt() {
    Env e;
    e.settings.values["Passwort"] = HashPassword("richtig");
    e.m.Running = true;
    QWidget owner;
    UnlockGate gate(e.settings);
    UnlockPrompt prompt(e.m, e.services, &owner, gate);
    QString seen;
    auto answer = [&](const char* text, bool closeBox) {
        QTimer::singleShot(0, &owner, [&, text, closeBox] {
            frmPWAbfrage* d = prompt.Dialog();
            QVERIFY(d && d->isVisible());
            auto* box = Child<QLineEdit>(*d, "txtPasswort");
            seen = box->text();
            if (text) box->setText(QString::fromUtf8(text));
            if (closeBox)
                d->close();
            else
                Child<QPushButton>(*d, "cmdOK")->click();
        });
        prompt.Show();
    };
    answer("falsch", false);
    QVERIFY(e.m.Running);
    QVERIFY(prompt.Dialog() && !prompt.Dialog()->isVisible());
    answer(nullptr, false); // shown again, still holding the wrong text
    QCOMPARE(seen, QStringLiteral("falsch"));
    QVERIFY(e.m.Running);
    answer("richtig", true); // the close box does not check the password
    QVERIFY(e.m.Running);
    QVERIFY(!prompt.Dialog());
    answer("richtig", false); // a fresh dialog with an empty box
    QCOMPARE(seen, QString());
    QVERIFY(!e.m.Running);
}

void PasswordDialogs::unlockEndsOnASignalsClose() {
    // A stop by signal closes every modal widget in turn; the loop must end.
    Env e;
    e.settings.values["Passwort"] = HashPassword("x");
    e.m.Running = true;
    QWidget owner;
    UnlockGate gate(e.settings);
    UnlockPrompt prompt(e.m, e.services, &owner, gate);
    int closes = 0;
    QTimer::singleShot(0, &owner, [&] {
        while (QWidget* modal = QApplication::activeModalWidget()) {
            if (++closes > 3) break;
            modal->close();
        }
        if (prompt.Dialog() && prompt.Dialog()->isVisible()) prompt.Dialog()->done(-1);
    });
    prompt.Show();
    QCOMPARE(closes, 1);
    QVERIFY(!prompt.Dialog());
}

void PasswordDialogs::unlockCheckLetsASignalsCloseThrough() {
    // A hash as costly as the program accepts keeps the check busy for a while; meanwhile the
    // dialog's thread goes on with its events, so a stop by signal closes the dialog and the
    // run ends at once instead of after the check.
    Env e;
    // The parameters ask for 262144 KiB, or 256 MiB, of memory and 8 passes. Only this cost
    // matters here, not which password the hash would match.
    e.settings.values["Passwort"] = "$argon2id$v=19$m=262144,t=8,p=1$c29tZXNhbHRzb21lc2FsdA$"
                                    "YWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWFhYWE";
    e.m.Running = true;
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner);
    auto* box = Child<QLineEdit>(d, "txtPasswort");
    bool closedDuringCheck = false;
    const int result = ExecWith(d, [&] {
        QTest::keyClick(&d, Qt::Key_Tab);
        Type(box, QStringLiteral("falsch"));
        // Set before Enter is pressed, because that key press does not return until the check has
        // ended or been cut short. A disabled cmdOK is the sign that the check is still running,
        // so it is noted before the close.
        QTimer::singleShot(50, &d, [&] {
            closedDuringCheck = !Child<QPushButton>(d, "cmdOK")->isEnabled();
            d.close(); // what the stop by signal does to a modal dialog
        });
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(closedDuringCheck);
    // Rejected shows that the close ended the dialog: a completed check would have given Accepted,
    // and a dialog left open -1.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(e.m.Running); // nothing unlocked; the signal's handler ends the run
}

// After a wrong password the question stays, OK disabled, until the delay has run out; a close
// meanwhile (a stop by signal) ends it at once, and the wrong password still counts.
void PasswordDialogs::unlockHoldsAWrongPasswordsAnswer() {
    Env e;
    e.settings.values["Passwort"] = "richtig";
    e.m.Running = true;
    // Plain comparison stands in for the hash, so the settings can hold the password as it is and
    // the check takes hardly any time. What remains to be observed is the delay after it.
    UnlockGate gate(e.settings, [](std::string_view t, const std::string& s) { return t == s; });
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner, &gate);
    auto* box = Child<QLineEdit>(d, "txtPasswort");
    bool heldOpen = false, okDisabled = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, &d, [&] {
        // Pending but no longer checking means that the answer is known and being held back. Until
        // then the timer keeps polling; if that state never came, heldOpen would stay false and
        // the test would fail.
        if (!gate.Pending() || gate.Checking()) return;
        heldOpen = d.isVisible();
        okDisabled = !Child<QPushButton>(d, "cmdOK")->isEnabled();
        // Stopped before the close, so that the timer acts only once.
        watch.stop();
        d.close();
    });
    const int result = ExecWith(d, [&] {
        QTest::keyClick(&d, Qt::Key_Tab);
        Type(box, QStringLiteral("falsch"));
        watch.start();
        QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(heldOpen);
    QVERIFY(okDisabled);
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(gate.WrongPasswords(), 1);
    QVERIFY(e.m.Running);
    QVERIFY(Child<QPushButton>(d, "cmdOK")->isEnabled()); // ready for the next showing
}

// A stored text that no password can match is said in the question, whole, below the box.
void PasswordDialogs::unlockSaysWhenNoPasswordCanMatch() {
    Env e;
    e.settings.values["Passwort"] = "$argon2id$v=19$kaputt";
    QWidget owner;
    frmPWAbfrage d(e.m, e.services, &owner);
    auto* notice = Child<QLabel>(d, "lblHinweis");
    QWidget* focus = nullptr;
    ExecWith(d, [&] { focus = d.focusWidget(); });
    QVERIFY(notice->isVisibleTo(&d));
    QVERIFY(notice->text().contains(QString::fromUtf8("beschädigt")));
    QVERIFY(notice->geometry().bottom() < d.height());
    QVERIFY(notice->heightForWidth(notice->width()) <= notice->height());
    QCOMPARE(focus, Child<QWidget>(d, "cmdOK"));

    e.settings.values["Passwort"] = HashPassword("x"); // set anew: nothing to say
    ExecWith(d, [] {});
    QVERIFY(!notice->isVisibleTo(&d));
    QCOMPARE(d.height(), int(std::lround(1380 * d.logicalDpiY() / 1440.0)));

    // A run whose start replaced the older, readable form by that hash advises a new password.
    e.m.OlderPasswordReplaced = true;
    ExecWith(d, [] {});
    QVERIFY(notice->isVisibleTo(&d));
    QCOMPARE(notice->text().toStdString(), kOlderFormReplacedNotice);
}

// A protected saver window with its unlock prompt, wired as the set of screens wires them.
struct ProtectedSaver {
    explicit ProtectedSaver(Env& e)
        : gate(e.settings), window(e.m, e.services), prompt(e.m, e.services, &window, gate) {
        e.settings.values["Passwort"] = HashPassword("richtig");
        e.m.Running = true;
        window.showUnlockDialog = [this] {
            ++asked;
            prompt.Show();
        };
        window.openUnlockDialog = [this]() -> QWidget* {
            frmPWAbfrage* d = prompt.Dialog();
            return d && d->isVisible() ? d : nullptr;
        };
        window.show();
    }
    UnlockGate gate;
    frmBildschirm window;
    UnlockPrompt prompt;
    int asked = 0;
};

void PasswordDialogs::saverCloseRequestAsksForThePassword() {
    Env e;
    ProtectedSaver saver(e);
    frmBildschirm& window = saver.window;
    UnlockPrompt& prompt = saver.prompt;
    const int& asked = saver.asked;
    // close() does not return while the question it raises is open, so the answer is queued
    // beforehand. This first question is dismissed by its close box: the window must stay and the
    // run go on.
    QTimer::singleShot(0, &window, [&] {
        if (prompt.Dialog()) prompt.Dialog()->close();
    });
    window.close(); // a window manager's close request
    QCOMPARE(asked, 1);
    QVERIFY(e.m.Running);
    QVERIFY(window.isVisible());

    // The close box discarded the first dialog, so this request brings up a new one, which gets
    // the right password.
    QTimer::singleShot(0, &window, [&] {
        frmPWAbfrage* d = prompt.Dialog();
        if (!d) return;
        Child<QLineEdit>(*d, "txtPasswort")->setText("richtig");
        Child<QPushButton>(*d, "cmdOK")->click();
    });
    window.close();
    QCOMPARE(asked, 2);
    QVERIFY(!e.m.Running);
}

// Keys that still reach the saver window while the question comes up (before it has the
// focus) are handed on to it; a movement meanwhile does not ask a second time.
void PasswordDialogs::keysOnTheSaverGoToTheOpenQuestion() {
    Env e;
    ProtectedSaver saver(e);
    frmBildschirm& window = saver.window;
    UnlockPrompt& prompt = saver.prompt;
    QString inBox;
    QTimer::singleShot(0, &window, [&] {
        for (QChar ch : QStringLiteral("richtig"))
            QTest::sendKeyEvent(QTest::Click, &window, Qt::Key_unknown, QString(ch), {});
        // Two positions 20 px apart in each direction, so that there is a movement even if the
        // first event only sets the starting point.
        QMouseEvent move(QEvent::MouseMove, QPointF(10, 10), window.mapToGlobal(QPointF(10, 10)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &move);
        QMouseEvent again(QEvent::MouseMove, QPointF(30, 30), window.mapToGlobal(QPointF(30, 30)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&window, &again);
        // Read before Enter is sent, since Enter ends the question.
        inBox = Child<QLineEdit>(*prompt.Dialog(), "txtPasswort")->text();
        QTest::keyClick(&window, Qt::Key_Return);
        // If the Enter handed on did not close the question, this ends it, so that the key press
        // below can return.
        QTimer::singleShot(0, &window, [&] {
            if (prompt.Dialog() && prompt.Dialog()->isVisible()) prompt.Dialog()->done(-1);
        });
    });
    // Raises the question and returns when it is over. The A itself must not reach the box, which
    // is why the text expected there is exactly richtig.
    QTest::keyClick(&window, Qt::Key_A); // the waking key
    QCOMPARE(saver.asked, 1);
    QCOMPARE(inBox, QStringLiteral("richtig"));
    QVERIFY(!e.m.Running);
}

QTEST_MAIN(PasswordDialogs)
#include "tst_password_dialogs.moc"
