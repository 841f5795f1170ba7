/*
 * Each function shows one form and returns 0 whatever the user did; a dead host handle becomes
 * null.
 */
#include "dialogs/RunDialogs.h"

#include "dialogs/Dialogs.h"

namespace orvel::win {

int RunSettingsDialog(ModSCR& m, Services& services, HWND host) {
    if (host && !IsWindow(host)) host = nullptr;
    frmOptionen(m, services).Show(host);
    return 0;
}

int RunPasswordDialog(Services& services) {
    frmPWEingabe(services).Show();
    return 0;
}

} // namespace orvel::win
