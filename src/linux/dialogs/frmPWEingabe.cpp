#include "dialogs/frmPWEingabe.h"

#include "forms/PasswordForms.h"
#include "platform/DialogFrame.h"
#include "platform/DialogSupport.h"
#include "platform/TableForm.h"
#include "platform/TwipLayout.h"

#include <QLineEdit>
#include <QPushButton>

namespace orvel {

frmPWEingabe::frmPWEingabe(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      services_(services) {
    BuildFromTable(this, forms::frmPWEingabe);
    txtNeu_ = ControlOf<QLineEdit>(this, "txtNeu");
    txtBestätigung_ = ControlOf<QLineEdit>(this, "txtBestätigung");
    MaskWithStars(txtNeu_);
    MaskWithStars(txtBestätigung_);
    ApplyTwipLayout(this, forms::frmPWEingabe);
    KeepFromMinimising(this);
    connect(ControlOf<QPushButton>(this, "cmdOK"), &QPushButton::clicked, this,
            &frmPWEingabe::cmdOK_Click);
    connect(ControlOf<QPushButton>(this, "cmdAbbrechen"), &QPushButton::clicked, this,
            &QDialog::reject);
}

frmPWEingabe::~frmPWEingabe() = default;

void frmPWEingabe::cmdOK_Click() {
    const TypedPassword neu(txtNeu_->text());
    const TypedPassword confirmation(txtBestätigung_->text());
    if (!StoreNewPassword(services_.settings, services_.messages, neu.view(), confirmation.view()))
        return;
    txtNeu_->clear();
    txtBestätigung_->clear();
    accept();
}

} // namespace orvel
