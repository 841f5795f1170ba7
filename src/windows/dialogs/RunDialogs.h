#pragma once
// The settings and password modes: their dialogs, shown until they are closed.
#include "run/Services.h"
#include "state/ModSCR.h"

#include <windows.h>

namespace orvel::win {

// "Einstellungen", centred over host when that is a window (/c:HWND); exit status 0.
int RunSettingsDialog(ModSCR& m, Services& services, HWND host);
// "Passwort-Eingabe"; exit status 0.
int RunPasswordDialog(Services& services);

} // namespace orvel::win
