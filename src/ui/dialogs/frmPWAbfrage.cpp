#include "dialogs/frmPWAbfrage.h"

#include "dialogs/PasswordCheck.h"
#include "platform/DialogSupport.h"
#include "platform/KeyText.h"
#include "platform/TwipLayout.h"
#include "run/PasswordHash.h"
#include "ui_frmPWAbfrage.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>

namespace orvel {

frmPWAbfrage::frmPWAbfrage(ModSCR& m, Services& services, QWidget* owner)
    // Outside the window manager like the saver itself, so that it really comes up above the
    // saver's window (a window manager would stack its own windows below an unmanaged one).
    // Modal for the run (exec waits for it) but blocking no window, so it is made without a
    // parent: the keys that still reach the saver before the dialog has the focus are not
    // dropped as input to a blocked window, and the saver hands them on (ScreenSet).
    : QDialog(nullptr, Qt::Dialog | Qt::X11BypassWindowManagerHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmPWAbfrage>()), m_(m), services_(services) {
    ui_->setupUi(this);
    MaskWithStars(ui_->txtPasswort);
    // No window manager draws a title bar for it: the caption heads the dialog itself.
    ui_->lblTitel->setText(windowTitle());
    ui_->lblTitel->setStyleSheet(QStringLiteral(
        "background: palette(highlight); color: palette(highlighted-text); font-weight: bold;"));
    setWindowModality(Qt::WindowModal);
    ApplyTwipLayout(this, 2760, 3750, owner ? owner->screen() : nullptr);
    setCursor(Qt::ArrowCursor); // the saver below has none
    ui_->cmdOK->setFocus();
    ui_->cmdOK->installEventFilter(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmPWAbfrage::cmdOK_Click);
}

bool frmPWAbfrage::eventFilter(QObject* watched, QEvent* e) {
    // OK has the focus first, but a password typed at once must not be lost (nor a space
    // press OK): a printable key on OK goes into the box, and the focus with it.
    if (watched == ui_->cmdOK && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (TypesPrintableText(*key)) {
            ui_->txtPasswort->setFocus(Qt::OtherFocusReason);
            QCoreApplication::sendEvent(ui_->txtPasswort, key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmPWAbfrage::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Whatever took the focus away while the question is open (another client, a window
    // manager), the keys belong here: take it back.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !isActiveWindow()) {
                raise();
                activateWindow();
            }
        });
}

frmPWAbfrage::~frmPWAbfrage() = default;

void frmPWAbfrage::cmdOK_Click() {
    const TypedPassword typed(ui_->txtPasswort->text());
    // The check runs aside, so a stop by signal still ends the run while it is busy; a closed
    // dialog (that stop) abandons it.
    ui_->cmdOK->setEnabled(false);
    const std::string stored = ReadSetting(services_.settings, keys::Passwort, std::string());
    const std::optional<bool> matched =
        CheckPasswordAside(typed.view(), stored, [this] { return !isVisible(); });
    ui_->cmdOK->setEnabled(true);
    if (!matched) return;
    if (*matched) {
        ReplaceOlderForm(services_.settings, typed.view(), stored);
        m_.Running = false;
    }
    accept();
}

void frmPWAbfrage::keyPressEvent(QKeyEvent* e) {
    // No cancel button: Escape must not close the dialog.
    if (e->matches(QKeySequence::Cancel)) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmPWAbfrage::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Without a window manager nothing else raises the dialog and gives it the keyboard.
    raise();
    activateWindow();
}

UnlockPrompt::UnlockPrompt(ModSCR& m, Services& services, QWidget* owner)
    : m_(m), services_(services), owner_(owner) {}

UnlockPrompt::~UnlockPrompt() = default;

void UnlockPrompt::Show() {
    if (!dialog_) dialog_ = std::make_unique<frmPWAbfrage>(m_, services_, owner_);
    if (dialog_->exec() == QDialog::Rejected) dialog_.reset();
}

} // namespace orvel
