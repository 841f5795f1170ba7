/*
 * Brings a minimised dialog back: an event filter sees the state change and queues the restore for
 * the event loop.
 */
#include "platform/DialogFrame.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace orvel {
namespace {

class RestoreWhenMinimised final : public QObject {
public:
    explicit RestoreWhenMinimised(QWidget* dialog) : QObject(dialog), dialog_(dialog) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == dialog_ && e->type() == QEvent::WindowStateChange &&
            (dialog_->windowState() & Qt::WindowMinimized))
            // After the window manager has finished with it.
            QTimer::singleShot(0, dialog_, [d = dialog_] {
                // The dialog may have been restored before the timer fires.
                if (!(d->windowState() & Qt::WindowMinimized)) return;
                // Clears one bit only, so a maximised dialog stays maximised.
                d->setWindowState(d->windowState() & ~Qt::WindowMinimized);
                d->show();
                d->raise();
                d->activateWindow();
            });
        return false;
    }

private:
    QWidget* dialog_;
};

} // namespace

void KeepFromMinimising(QWidget* dialog) {
    // The dialog is the filter's parent and deletes it.
    dialog->installEventFilter(new RestoreWhenMinimised(dialog));
}

} // namespace orvel
