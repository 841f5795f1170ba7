#include "dialogs/frmPWAbfrage.h"

#include "dialogs/PasswordCheck.h"
#include "platform/DialogSupport.h"
#include "ui_frmPWAbfrage.h"

#include <QKeyEvent>

namespace orvel {

frmPWAbfrage::frmPWAbfrage(ModSCR& m, Services& services, QWidget* owner)
    // Outside the window manager like the saver itself, so that it really comes up above the
    // saver's window (a window manager would stack its own windows below an unmanaged one).
    : QDialog(owner, Qt::Dialog | Qt::X11BypassWindowManagerHint | Qt::CustomizeWindowHint |
                         Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmPWAbfrage>()), m_(m), services_(services) {
    ui_->setupUi(this);
    MaskWithStars(ui_->txtPasswort);
    ApplyTwipLayout(this, 2760, 3750);
    setCursor(Qt::ArrowCursor); // the saver below has none
    ui_->cmdOK->setFocus();
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmPWAbfrage::cmdOK_Click);
}

frmPWAbfrage::~frmPWAbfrage() = default;

void frmPWAbfrage::cmdOK_Click() {
    const TypedPassword typed(ui_->txtPasswort->text());
    // The check runs aside, so a stop by signal still ends the run while it is busy; a closed
    // dialog (that stop) abandons it.
    ui_->cmdOK->setEnabled(false);
    const std::optional<bool> matched = CheckPasswordAside(
        typed.view(), ReadSetting(services_.settings, keys::Passwort, std::string()),
        [this] { return !isVisible(); });
    ui_->cmdOK->setEnabled(true);
    if (!matched) return;
    if (*matched) m_.Running = false;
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
