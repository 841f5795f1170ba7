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
// nothing; the close box rejects, and the owner then discards the dialog.
class frmPWAbfrage : public QDialog {
    Q_OBJECT
public:
    frmPWAbfrage(ModSCR& m, Services& services, QWidget* owner = nullptr);
    ~frmPWAbfrage() override;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void cmdOK_Click();
    std::unique_ptr<Ui::frmPWAbfrage> ui_;
    ModSCR& m_;
    Services& services_;
};

} // namespace orvel
