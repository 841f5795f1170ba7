#pragma once
// The settings and password modes: their dialogs, shown until they are closed.
#include "platform/WinSystem.h"
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <windows.h>

namespace orvel::win {

// "Einstellungen", centred over host when that is a window (/c:HWND); exit status 0.
int RunSettingsDialog(ModSCR& m, SettingsStore& settings, const NumberLocale& locale,
                      const ProgramLocation& program, HWND host);
// "Passwort-Eingabe"; exit status 0.
int RunPasswordDialog(SettingsStore& settings, const NumberLocale& locale,
                      const ProgramLocation& program);

} // namespace orvel::win
