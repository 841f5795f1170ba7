#pragma once
// The program's dialogs on Windows, each a view over its model in the core.
#include "dialogs/WinForm.h"
#include "forms/PasswordForms.h"
#include "forms/SettingsForm.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <string>

namespace orvel::win {

// "Einstellungen": Load and Activate at opening, OK stores all or nothing, Abbrechen, Escape
// and the close box store nothing, "Ein/Ausgabe-Datei" runs the chooser, "Positionen anzeigen"
// the viewer, whose angles come back into the angle boxes. Opens centred over host when given.
class frmOptionen final : public WinForm {
public:
    frmOptionen(ModSCR& m, Services& services);
    INT_PTR Show(HWND host) { return Run(nullptr, host); }

private:
    void OnInit() override;
    void OnClick(std::string_view control) override;
    void ShowForm();
    void TakeForm();
    ModSCR& m_;
    Services& services_;
    SettingsForm form_;
};

// "Passwort-Eingabe": OK stores the new password's hash when both entries agree.
class frmPWEingabe final : public WinForm {
public:
    explicit frmPWEingabe(Services& services);
    INT_PTR Show() { return Run(nullptr); }

private:
    void OnClick(std::string_view control) override;
    Services& services_;
};

// "Passwort-Abfrage" over the running saver: OK checks the password off this thread (the
// messages go on meanwhile) and after a wrong one waits out the gate's delay, OK greyed;
// the right one clears Running. The question goes in every case; its text stays for the next
// showing unless the close box discarded it. Escape does nothing. A printable key on the
// focused OK goes into the box. While it is open it takes the foreground back when it loses
// it, so that the keys stay with the saver's windows.
class frmPWAbfrage final : public WinForm {
public:
    frmPWAbfrage(ModSCR& m, SettingsStore& settings);
    ~frmPWAbfrage() override;
    void Ask(HWND owner); // modal; returns when the question has gone
    bool Open() const { return Window() != nullptr; }
    void Close();         // from elsewhere (the session ends): gone without a check
    void Type(wchar_t c); // a key typed on the saver while the question is open
    UnlockGate& Gate() { return gate_; }

private:
    void OnInit() override;
    void OnClick(std::string_view control) override;
    void OnEscape() override {}
    void OnCloseBox() override;
    bool OnMessage(UINT message, WPARAM w, LPARAM l, INT_PTR& result) override;
    void Forget();
    static LRESULT CALLBACK OkProc(HWND button, UINT message, WPARAM w, LPARAM l);
    ModSCR& m_;
    UnlockGate gate_;
    std::wstring kept_; // the box's text between showings
    WNDPROC okProc_ = nullptr;
};

// "Objektpositionen": the stored cloud, maximised, turned by dragging with the left button;
// modal over owner. False when it did not open (no object file, or one that does not load).
bool ShowPositionViewer(ModSCR& m, Services& services, HWND owner);

} // namespace orvel::win
