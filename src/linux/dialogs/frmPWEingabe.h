#pragma once
#include "run/Services.h"

#include <QDialog>

class QLineEdit;

namespace orvel {

// The set-password dialog: the new password twice; OK stores its hash under "Passwort" when
// both entries agree (both empty removes the protection), Abbrechen, Escape and the close
// box store nothing.
class frmPWEingabe : public QDialog {
    Q_OBJECT
public:
    explicit frmPWEingabe(Services& services, QWidget* parent = nullptr);
    ~frmPWEingabe() override;

private:
    void cmdOK_Click();
    Services& services_;
    QLineEdit* txtNeu_ = nullptr;
    QLineEdit* txtBestätigung_ = nullptr;
};

} // namespace orvel
