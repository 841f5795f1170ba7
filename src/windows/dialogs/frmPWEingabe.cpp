/*
 * Passes both typed texts to StoreNewPassword and wipes these copies whatever the result; only a
 * stored password empties the boxes and ends the dialog with IDOK, otherwise it stays open with
 * the entries in place.
 */
#include "dialogs/Dialogs.h"

namespace orvel::win {

frmPWEingabe::frmPWEingabe(Services& services)
    : WinForm(forms::frmPWEingabe), services_(services) {}

void frmPWEingabe::OnClick(std::string_view control) {
    if (control == "cmdAbbrechen") {
        End(IDCANCEL);
        return;
    }
    if (control != "cmdOK") return;
    std::string neu = Text("txtNeu"), confirmation = Text("txtBestätigung");
    const bool stored = StoreNewPassword(services_.settings, services_.messages, neu, confirmation);
    SecureZeroMemory(neu.data(), neu.size());
    SecureZeroMemory(confirmation.data(), confirmation.size());
    if (!stored) return;
    SetText("txtNeu", "");
    SetText("txtBestätigung", "");
    End(IDOK);
}

} // namespace orvel::win
