#include "dialogs/frmPWEingabe.h"

#include "platform/DialogFrame.h"
#include "platform/DialogSupport.h"
#include "platform/TwipLayout.h"
#include "run/PasswordHash.h"
#include "ui_frmPWEingabe.h"

#include <stdexcept>

namespace orvel {

frmPWEingabe::frmPWEingabe(Services& services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ui_(std::make_unique<Ui::frmPWEingabe>()), services_(services) {
    ui_->setupUi(this);
    MaskWithStars(ui_->txtNeu);
    MaskWithStars(ui_->txtBestätigung);
    ApplyTwipLayout(this, 2760, 3750);
    KeepFromMinimising(this);
    connect(ui_->cmdOK, &QPushButton::clicked, this, &frmPWEingabe::cmdOK_Click);
    connect(ui_->cmdAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

frmPWEingabe::~frmPWEingabe() = default;

void frmPWEingabe::cmdOK_Click() {
    const TypedPassword neu(ui_->txtNeu->text());
    if (!(neu == TypedPassword(ui_->txtBestätigung->text()))) {
        services_.messages.Warn("Passwort und Bestätigung stimmen nicht überein.");
        return;
    }
    // A store that silently kept the old value would leave the user believing in a
    // password that is not in force: say so and stay open.
    bool stored = false;
    try {
        stored = WriteSetting(services_.settings, keys::Passwort, ScramblePassword(neu.view()));
    } catch (const std::runtime_error&) {
        stored = false;
    }
    if (!stored) {
        services_.messages.Warn("Das Passwort konnte nicht gespeichert werden.");
        return;
    }
    ui_->txtNeu->clear();
    ui_->txtBestätigung->clear();
    accept();
}

} // namespace orvel
