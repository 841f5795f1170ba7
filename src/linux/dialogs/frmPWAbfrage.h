#pragma once
#include "forms/PasswordForms.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace orvel {

// The unlock dialog over the running saver, a view over UnlockGate: OK with the right password
// clears Running, and hides the dialog in every case (after a wrong one, once the gate's delay
// has run out); the box keeps its text between showings. Escape does nothing; the close box
// rejects, and the owner then discards the dialog. It opens on the screen of the saver window
// that asked, headed by its caption, and keeps the focus while it is shown; what is typed on
// OK goes into the box. A stored password that nothing can match is said below the box.
class frmPWAbfrage : public QDialog {
    Q_OBJECT
public:
    // Without a gate the dialog keeps one of its own.
    frmPWAbfrage(ModSCR& m, Services& services, QWidget* owner = nullptr,
                 UnlockGate* gate = nullptr);
    ~frmPWAbfrage() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void cmdOK_Click();
    void ShowNotice();
    ModSCR& m_;
    QPushButton* cmdOK_ = nullptr;
    QLineEdit* txtPasswort_ = nullptr;
    QLabel* lblHinweis_ = nullptr;
    std::unique_ptr<UnlockGate> ownGate_;
    UnlockGate& gate_;
    int heightWithoutNotice_ = 0;
};

// The unlock dialog as a run keeps it: made at the first protected stop request, hidden
// between uses so that it keeps its text, discarded when the close box shut it. Its gate
// lives as long as the run, so the delays after wrong passwords survive the dialog; the run
// hands every screen's prompt the same one.
class UnlockPrompt {
public:
    UnlockPrompt(ModSCR& m, Services& services, QWidget* owner, UnlockGate& gate);
    ~UnlockPrompt();
    void Show(); // modal; returns when the dialog is hidden or closed
    frmPWAbfrage* Dialog() const { return dialog_.get(); } // null before the first Show

private:
    ModSCR& m_;
    Services& services_;
    QWidget* owner_;
    UnlockGate& gate_;
    std::unique_ptr<frmPWAbfrage> dialog_;
};

} // namespace orvel
