#pragma once
// A modal Win32 dialog laid out from the forms' layout table: every control of the FormDef
// created at its twips for the dialog's resolution, in tab order, in "MS Sans Serif" 8 pt (a
// caption that this cuts, smaller: kCaptionSizes); the default button is IDOK (Enter), the
// cancel button IDCANCEL (Escape). A form class derives from it and handles its controls by
// name.
#include "forms/FormLayout.h"

#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel::win {

class WinForm {
public:
    explicit WinForm(const FormDef& def) : def_(def) {}
    virtual ~WinForm();
    WinForm(const WinForm&) = delete;
    WinForm& operator=(const WinForm&) = delete;

    // Shows the dialog modally over owner (none: no owner, no task-bar button either) and
    // returns the code it ended with. centreOver: a window the dialog opens centred on, instead
    // of the form's designed place on its screen.
    INT_PTR Run(HWND owner, HWND centreOver = nullptr);
    void End(INT_PTR code);
    HWND Window() const { return dialog_; }

    HWND Control(std::string_view name) const;
    std::string Text(std::string_view name) const;
    void SetText(std::string_view name, const std::string& text);
    bool Checked(std::string_view name) const;
    void SetChecked(std::string_view name, bool checked);
    void Enable(std::string_view name, bool enabled);
    void Focus(std::string_view name);
    // A control shown on demand: shown with text (the form growing to hold it) or hidden.
    void ShowOnDemand(std::string_view name, const std::string& text);
    double Dpi() const { return dpi_; }

protected:
    virtual void OnInit() {}
    // A click of a button or check box (IDOK and IDCANCEL come as their controls' names).
    virtual void OnClick(std::string_view /*control*/) {}
    // Escape (no cancel button) and the close box; by default both end the dialog with IDCANCEL.
    virtual void OnEscape() { End(IDCANCEL); }
    virtual void OnCloseBox() { End(IDCANCEL); }
    // Any other message; true when handled, with result set.
    virtual bool OnMessage(UINT /*message*/, WPARAM, LPARAM, INT_PTR& /*result*/) { return false; }

private:
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM w, LPARAM l);
    void Build();
    void FitCaptions();
    HFONT FontAt(double points); // the dialogs' font at that size, made once
    // The control in that size of the font; a wrapping label broken into lines anew for it.
    void SetFont(HWND control, double points);
    void Place();
    // The form laid out anew at another resolution (its font, every control, its size), at
    // the place the system suggests.
    void Relayout(double dpi, const RECT* suggested);
    int IdOf(std::string_view name) const;
    const ControlDef* ControlOf(int id) const;

    const FormDef& def_;
    HWND dialog_ = nullptr;
    HWND centreOver_ = nullptr;
    std::map<double, HFONT> fonts_; // by size in points
    double dpi_ = 96;
    int clientHeight_ = 0;
    // The texts of the wrapping labels, by control id: they are shown broken into lines.
    std::map<int, std::string> wrapped_;
};

// Pixels of twips at the resolution.
inline int Px(int twips, double dpi) {
    return TwipsToPixels(twips, dpi);
}

// The resolution of the window's monitor (96 when the system says nothing).
double WindowDpi(HWND window);

} // namespace orvel::win
