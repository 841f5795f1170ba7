#pragma once
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <windows.h>

namespace orvel::win {

// "Passwort-Abfrage", modal over the saver: OK (or Enter) checks the typed password against
// the stored one and ends the run only when it matches (an older scrambled form then gives way
// to a hash); a wrong one closes the question and the run goes on. Escape does nothing; the
// close box closes it like a wrong password. Close (from another window's handler: the
// session ends) closes an open question without checking.
class UnlockQuestion {
public:
    UnlockQuestion(ModSCR& m, SettingsStore& settings) : m_(m), settings_(settings) {}
    void Ask(HWND owner);
    bool Open() const { return dialog_ != nullptr; }
    void Close();

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM w, LPARAM l);
    void Check(HWND dialog);
    ModSCR& m_;
    SettingsStore& settings_;
    HWND dialog_ = nullptr;
};

} // namespace orvel::win
