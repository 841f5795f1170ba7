/*
 * Each function builds its dialog's services on the stack, then blocks in Show until the dialog
 * closes.
 */
#include "dialogs/RunDialogs.h"

#include "dialogs/Dialogs.h"

namespace orvel::win {

int RunSettingsDialog(ModSCR& m, SettingsStore& settings, const NumberLocale& locale,
                      const ProgramLocation& program, HWND host) {
    // A stale handle becomes null, so Place falls back to the designed position.
    if (host && !IsWindow(host)) host = nullptr;
    DialogServices services{settings, locale, program, {}, {}, {}};
    frmOptionen(m, services).Show(host);
    return 0;
}

int RunPasswordDialog(SettingsStore& settings, const NumberLocale& locale,
                      const ProgramLocation& program) {
    DialogServices services{settings, locale, program, {}, {}, {}};
    frmPWEingabe(services).Show();
    // Show's result is dropped, so cancelling also gives 0.
    return 0;
}

} // namespace orvel::win
