#include "dialogs/frmPWEingabe.h"

#include "forms/PasswordForms.h"
#include "platform/DialogFrame.h"
#include "platform/DialogSupport.h"
#include "platform/TwipLayout.h"
#include "ui_frmPWEingabe.h"

namespace orvel {

frmPWEingabe::frmPWEingabe(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmPWEingabe>()), services_(services) {
    ui_->setupUi(this);
    MaskWithStars(ui_->txtNeu);
    MaskWithStars(ui_->txtBestätigung);
    ApplyTwipLayout(this, forms::frmPWEingabe);
    KeepFromMinimising(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmPWEingabe::cmdOK_Click);
    connect(ui_->cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

frmPWEingabe::~frmPWEingabe() = default;

void frmPWEingabe::cmdOK_Click() {
    const TypedPassword neu(ui_->txtNeu->text());
    const TypedPassword confirmation(ui_->txtBestätigung->text());
    if (!StoreNewPassword(services_.settings, services_.messages, neu.view(), confirmation.view()))
        return;
    ui_->txtNeu->clear();
    ui_->txtBestätigung->clear();
    accept();
}

} // namespace orvel
