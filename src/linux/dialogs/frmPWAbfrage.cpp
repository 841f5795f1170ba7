#include "dialogs/frmPWAbfrage.h"

#include "platform/DialogSupport.h"
#include "platform/InputGrab.h"
#include "platform/KeyText.h"
#include "platform/TableForm.h"
#include "platform/TwipLayout.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

namespace orvel {
namespace {
// The caption's strip above the table's controls.
constexpr int kTitleTwips = 330;
} // namespace

frmPWAbfrage::frmPWAbfrage(ModSCR& m, Services& services, QWidget* owner, UnlockGate* gate)
    // Outside the window manager like the saver itself, so that it really comes up above the
    // saver's window (a window manager would stack its own windows below an unmanaged one).
    // Modal for the run (exec waits for it) but blocking no window, so it is made without a
    // parent: the keys that still reach the saver before the dialog has the focus are not
    // dropped as input to a blocked window, and the saver hands them on (ScreenSet).
    : QDialog(nullptr, Qt::Dialog | Qt::X11BypassWindowManagerHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                           Qt::MSWindowsFixedSizeDialogHint),
      m_(m), ownGate_(gate ? nullptr : std::make_unique<UnlockGate>(services.settings)),
      gate_(gate ? *gate : *ownGate_) {
    BuildFromTable(this, forms::frmPWAbfrage, kTitleTwips);
    cmdOK_ = ControlOf<QPushButton>(this, "cmdOK");
    txtPasswort_ = ControlOf<QLineEdit>(this, "txtPasswort");
    lblHinweis_ = ControlOf<QLabel>(this, "lblHinweis");
    MaskWithStars(txtPasswort_);
    // No window manager draws a title bar for it: the caption heads the dialog itself.
    auto* lblTitel = new QLabel(windowTitle(), this);
    lblTitel->setObjectName(QStringLiteral("lblTitel"));
    lblTitel->setGeometry(0, 0, DesignPixels(forms::frmPWAbfrage.width), DesignPixels(kTitleTwips));
    lblTitel->setAlignment(Qt::AlignCenter);
    lblTitel->setStyleSheet(QStringLiteral(
        "background: palette(highlight); color: palette(highlighted-text); font-weight: bold;"));
    setWindowModality(Qt::WindowModal);
    ApplyTwipLayout(this, forms::frmPWAbfrage, owner ? owner->screen() : nullptr);
    heightWithoutNotice_ = height();
    lblHinweis_->hide();
    setCursor(Qt::ArrowCursor); // the saver below has none
    cmdOK_->setFocus();
    cmdOK_->installEventFilter(this);
    connect(cmdOK_, &QPushButton::clicked, this, &frmPWAbfrage::cmdOK_Click);
}

bool frmPWAbfrage::eventFilter(QObject* watched, QEvent* e) {
    // OK has the focus first, but a password typed at once must not be lost (nor a space
    // press OK): a printable key on OK goes into the box, and the focus with it.
    if (watched == cmdOK_ && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (TypesPrintableText(*key)) {
            txtPasswort_->setFocus(Qt::OtherFocusReason);
            QCoreApplication::sendEvent(txtPasswort_, key);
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
    {
        const TypedPassword typed(txtPasswort_->text());
        gate_.Submit(typed.view());
    }
    // The check and the delay after a wrong password run while this thread goes on with its
    // events, so a stop by signal still ends the run meanwhile; a closed dialog (that stop)
    // abandons them.
    cmdOK_->setEnabled(false);
    txtPasswort_->setReadOnly(true);
    UnlockGate::Answer answer = UnlockGate::Answer::Pending;
    QEventLoop wait;
    QTimer poll;
    poll.setInterval(10);
    auto look = [&] {
        answer = gate_.Poll(UnlockGate::Clock::now());
        if (answer != UnlockGate::Answer::Pending || !isVisible()) wait.quit();
    };
    QObject::connect(&poll, &QTimer::timeout, &wait, look);
    poll.start();
    look();
    if (answer == UnlockGate::Answer::Pending && isVisible()) wait.exec(QEventLoop::AllEvents);
    cmdOK_->setEnabled(true);
    txtPasswort_->setReadOnly(false);
    if (answer == UnlockGate::Answer::Pending) {
        gate_.Abandon();
        return;
    }
    if (answer == UnlockGate::Answer::Unlocked) m_.Running = false;
    accept();
}

void frmPWAbfrage::ShowNotice() {
    const QString notice = QString::fromStdString(gate_.Notice(m_.OlderPasswordReplaced));
    lblHinweis_->setText(notice);
    lblHinweis_->setVisible(!notice.isEmpty());
    const int height = notice.isEmpty() ? heightWithoutNotice_
                                        : lblHinweis_->geometry().bottom() + 1 +
                                              TwipsToPixels(kFormMarginTwips, logicalDpiY());
    setFixedSize(width(), height);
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
    ShowNotice();
    QDialog::showEvent(e);
    // The saver holds the pointer with its own, empty, cursor; over the question the pointer
    // must be seen.
    ShowGrabbedPointer(true);
    // Without a window manager nothing else raises the dialog and gives it the keyboard.
    raise();
    activateWindow();
}

void frmPWAbfrage::hideEvent(QHideEvent* e) {
    ShowGrabbedPointer(false);
    QDialog::hideEvent(e);
}

UnlockPrompt::UnlockPrompt(ModSCR& m, Services& services, QWidget* owner, UnlockGate& gate)
    : m_(m), services_(services), owner_(owner), gate_(gate) {}

UnlockPrompt::~UnlockPrompt() = default;

void UnlockPrompt::Show() {
    if (!dialog_) dialog_ = std::make_unique<frmPWAbfrage>(m_, services_, owner_, &gate_);
    // A Wayland compositor shows a window above a full-screen one only when it belongs to it
    // (sway hides any other behind it): the question is the saver window's child there.
    if (owner_ && QGuiApplication::platformName() == QLatin1String("wayland")) {
        dialog_->winId();
        if (QWindow* own = owner_->windowHandle()) dialog_->windowHandle()->setTransientParent(own);
    }
    if (dialog_->exec() == QDialog::Rejected) dialog_.reset();
}

} // namespace orvel
