#pragma once
#include "platform/Services.h"
#include "state/ModSCR.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmPWAbfrage;
}

namespace orvel {

// The unlock dialog over the running saver: OK with the right password clears Running, and
// hides the dialog in every case; the box keeps its text between showings. Escape does
// nothing; the close box rejects, and the owner then discards the dialog. It opens on the
// screen of the saver window that asked, headed by its caption, and keeps the focus while
// it is shown; what is typed on OK goes into the box.
class frmPWAbfrage : public QDialog {
    Q_OBJECT
public:
    frmPWAbfrage(ModSCR& m, Services& services, QWidget* owner = nullptr);
    ~frmPWAbfrage() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void cmdOK_Click();
    std::unique_ptr<Ui::frmPWAbfrage> ui_;
    ModSCR& m_;
    Services& services_;
};

// The unlock dialog as a run keeps it: made at the first protected stop request, hidden
// between uses so that it keeps its text, discarded when the close box shut it.
class UnlockPrompt {
public:
    UnlockPrompt(ModSCR& m, Services& services, QWidget* owner);
    ~UnlockPrompt();
    void Show(); // modal; returns when the dialog is hidden or closed
    frmPWAbfrage* Dialog() const { return dialog_.get(); } // null before the first Show

private:
    ModSCR& m_;
    Services& services_;
    QWidget* owner_;
    std::unique_ptr<frmPWAbfrage> dialog_;
};

} // namespace orvel
