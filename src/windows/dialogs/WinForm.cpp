#include "dialogs/WinForm.h"

#include "forms/FontFit.h"
#include "os/WidePath.h"
#include "platform/FontChoice.h"

#include <algorithm>

namespace orvel::win {
namespace {

constexpr int kFirstId = 1000; // controls without a role of the dialog manager's

// An empty dialog template: the controls are made from the layout table in WM_INITDIALOG.
std::vector<WORD> EmptyTemplate(const std::wstring& caption) {
    std::vector<WORD> t;
    auto dword = [&](DWORD d) {
        t.push_back(LOWORD(d));
        t.push_back(HIWORD(d));
    };
    dword(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    dword(0);
    for (int i = 0; i < 5; ++i) t.push_back(0); // no items; x, y, cx, cy set when laid out
    t.push_back(0);                             // no menu
    t.push_back(0);                             // the standard class
    for (wchar_t c : caption) t.push_back(static_cast<WORD>(c));
    t.push_back(0);
    return t;
}

// The text as a control shows it at first. A wrapping label is broken into lines by the form
// (SetFont), since the static control's word wrap knows no soft hyphens; other controls leave
// them out.
std::wstring ShownText(const ControlDef& c) {
    std::wstring text = os::Widen(c.text);
    std::erase(text, wchar_t{0x00AD});
    return text;
}

HFONT DialogFont(double points, double dpi) {
    // The German letters of the captions, and the degree sign.
    return CreateFittingFont(static_cast<int>(points * dpi / 72.0 + 0.5), L"MS Sans Serif",
                             L"\u00e4\u00f6\u00fc\u00c4\u00d6\u00dc\u00df\u00b0");
}

// Whether the control's caption fits it in its font: a label's line (all its lines, where it
// wraps), the room inside a button's bevel, the room beside a check box's box. Controls without
// a caption fit.
bool CaptionFits(HWND w) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(w, GWL_STYLE));
    const bool label = lstrcmpiW(cls, L"STATIC") == 0;
    const bool button = lstrcmpiW(cls, L"BUTTON") == 0;
    if (!label && !button) return true;
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(w, text.data(), int(text.size()))));
    if (text.empty()) return true;
    RECT r{};
    GetClientRect(w, &r);
    int room = r.right;
    if (button && (style & BS_TYPEMASK) == BS_AUTOCHECKBOX)
        room -= GetSystemMetrics(SM_CXMENUCHECK) + 4;
    else if (button)
        room -= 2 * GetSystemMetrics(SM_CXEDGE) + 4;
    HDC dc = GetDC(w);
    const HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(w, WM_GETFONT, 0, 0)));
    RECT need{0, 0, room, 0};
    const UINT wrap = label && !(style & SS_RIGHT) ? DT_WORDBREAK : DT_SINGLELINE;
    DrawTextW(dc, text.c_str(), int(text.size()), &need, DT_CALCRECT | DT_NOPREFIX | wrap);
    SelectObject(dc, before);
    ReleaseDC(w, dc);
    if (wrap == DT_WORDBREAK && text.find(L' ') == std::wstring::npos) return need.right <= room;
    return need.right <= room && need.bottom <= r.bottom;
}

} // namespace

double WindowDpi(HWND window) {
    const UINT dpi = window ? GetDpiForWindow(window) : 0;
    if (dpi) return dpi;
    HDC dc = GetDC(nullptr);
    const int d = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc) ReleaseDC(nullptr, dc);
    return d > 0 ? d : 96;
}

WinForm::~WinForm() {
    for (const auto& [points, font] : fonts_) DeleteObject(font);
}

INT_PTR WinForm::Run(HWND owner, HWND centreOver) {
    centreOver_ = centreOver;
    // Without an owner, an invisible one keeps the dialog off the task bar.
    HWND hiddenOwner = nullptr;
    if (!owner) {
        hiddenOwner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        owner = hiddenOwner;
    }
    const std::vector<WORD> t = EmptyTemplate(os::Widen(def_.caption));
    const INT_PTR r = DialogBoxIndirectParamW(GetModuleHandleW(nullptr),
                                              reinterpret_cast<const DLGTEMPLATE*>(t.data()), owner,
                                              Proc, reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
    if (hiddenOwner) DestroyWindow(hiddenOwner);
    return r;
}

void WinForm::End(INT_PTR code) {
    if (dialog_) EndDialog(dialog_, code);
}

int WinForm::IdOf(std::string_view name) const {
    for (std::size_t i = 0; i < def_.controls.size(); ++i) {
        const ControlDef& c = def_.controls[i];
        if (c.name != name) continue;
        if (c.style & kDefaultButton) return IDOK;
        if (c.style & kCancelButton) return IDCANCEL;
        return kFirstId + static_cast<int>(i);
    }
    return 0;
}

const ControlDef* WinForm::ControlOf(int id) const {
    for (const ControlDef& c : def_.controls)
        if (IdOf(c.name) == id) return &c;
    return nullptr;
}

HWND WinForm::Control(std::string_view name) const {
    const int id = IdOf(name);
    return id && dialog_ ? GetDlgItem(dialog_, id) : nullptr;
}

std::string WinForm::Text(std::string_view name) const {
    HWND w = Control(name);
    if (!w) return {};
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(w)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(w, text.data(), int(text.size()))));
    std::string out = os::Narrow(text);
    SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
    return out;
}

void WinForm::SetText(std::string_view name, const std::string& text) {
    if (HWND w = Control(name)) {
        SetWindowTextW(w, os::Widen(text).c_str());
        // A text the program puts into a box shows from its start.
        SendMessageW(w, EM_SETSEL, 0, 0);
        SendMessageW(w, EM_SCROLLCARET, 0, 0);
    }
}

bool WinForm::Checked(std::string_view name) const {
    HWND w = Control(name);
    return w && SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WinForm::SetChecked(std::string_view name, bool checked) {
    if (HWND w = Control(name))
        SendMessageW(w, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void WinForm::Enable(std::string_view name, bool enabled) {
    if (HWND w = Control(name)) EnableWindow(w, enabled);
}

void WinForm::Focus(std::string_view name) {
    HWND w = Control(name);
    if (!w) return;
    SendMessageW(dialog_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(w), TRUE);
    SendMessageW(w, EM_SETSEL, 0, -1);
}

void WinForm::ShowOnDemand(std::string_view name, const std::string& text) {
    HWND w = Control(name);
    const ControlDef* c = def_.Find(name);
    if (!w || !c) return;
    SetWindowTextW(w, os::Widen(text).c_str());
    if (c->style & kWrapping) wrapped_[IdOf(name)] = text;
    ShowWindow(w, text.empty() ? SW_HIDE : SW_SHOWNA);
    FitCaptions();
    const int height = text.empty() ? def_.height : c->rect.bottom() + kFormMarginTwips;
    clientHeight_ = Px(height, dpi_);
    RECT r{0, 0, Px(def_.width, dpi_), clientHeight_};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
    SetWindowPos(dialog_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void WinForm::Build() {
    dpi_ = WindowDpi(dialog_);
    // Made in tab order: the dialog manager's Tab follows the order the controls were made in.
    std::vector<const ControlDef*> order;
    for (const ControlDef& c : def_.controls) order.push_back(&c);
    std::sort(order.begin(), order.end(),
              [](const ControlDef* a, const ControlDef* b) { return a->tabIndex < b->tabIndex; });
    for (const ControlDef* c : order) {
        DWORD style = WS_CHILD | (c->style & kOnDemand ? 0 : WS_VISIBLE);
        DWORD ex = 0;
        const wchar_t* cls = L"STATIC";
        switch (c->kind) {
        case ControlKind::Label:
            style |= SS_NOPREFIX | (c->style & kRightAligned ? SS_RIGHT : SS_LEFT);
            break;
        case ControlKind::TextBox:
            cls = L"EDIT";
            ex = WS_EX_CLIENTEDGE;
            style |= WS_TABSTOP | ES_AUTOHSCROLL | (c->style & kRightAligned ? ES_RIGHT : ES_LEFT);
            if (c->style & kMasked) style |= ES_PASSWORD;
            break;
        case ControlKind::CheckBox:
            cls = L"BUTTON";
            style |= WS_TABSTOP | BS_AUTOCHECKBOX;
            break;
        case ControlKind::Button:
            cls = L"BUTTON";
            style |= WS_TABSTOP | (c->style & kDefaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            break;
        }
        const TwipRect& r = c->rect;
        const int left = Px(r.left, dpi_), top = Px(r.top, dpi_);
        HWND w = CreateWindowExW(ex, cls, ShownText(*c).c_str(), style, left, top,
                                 Px(r.right(), dpi_) - left, Px(r.bottom(), dpi_) - top, dialog_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(IdOf(c->name))),
                                 GetModuleHandleW(nullptr), nullptr);
        if (c->style & kWrapping) wrapped_[IdOf(c->name)] = std::string(c->text);
        if (c->style & kMasked) SendMessageW(w, EM_SETPASSWORDCHAR, L'*', 0);
    }
    FitCaptions();
}

void WinForm::FitCaptions() {
    // Each caption in the dialogs' size where it fits its control; where the system's stand-in
    // for the font is wider than the one the form was drawn for, the caption that would be cut
    // takes the largest smaller size at which it fits (kCaptionSizes).
    for (HWND w = GetWindow(dialog_, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
        SetFont(w, LargestFittingSize(kCaptionSizes, [&](double points) {
                    SetFont(w, points);
                    return CaptionFits(w);
                }));
}

HFONT WinForm::FontAt(double points) {
    HFONT& font = fonts_[points];
    if (!font) font = DialogFont(points, dpi_);
    return font;
}

void WinForm::SetFont(HWND control, double points) {
    HFONT font = FontAt(points);
    if (reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)) != font)
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    const auto wrapped = wrapped_.find(GetDlgCtrlID(control));
    if (wrapped == wrapped_.end()) return;
    HDC dc = GetDC(control);
    const HGDIOBJ before = SelectObject(dc, font);
    auto measure = [dc](std::string_view text) {
        const std::wstring wide = os::Widen(std::string(text));
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    RECT r{};
    GetClientRect(control, &r);
    std::wstring shown;
    for (const std::string& line : WrapCaption(wrapped->second, r.right, measure))
        shown += (shown.empty() ? L"" : L"\r\n") + os::Widen(line);
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    SetWindowTextW(control, shown.c_str());
}

void WinForm::Relayout(double dpi, const RECT* suggested) {
    if (!dialog_ || dpi <= 0 || dpi == dpi_) return;
    const double before = dpi_;
    dpi_ = dpi;
    for (const ControlDef& c : def_.controls) {
        HWND w = GetDlgItem(dialog_, IdOf(c.name));
        if (!w) continue;
        const int left = Px(c.rect.left, dpi_), top = Px(c.rect.top, dpi_);
        MoveWindow(w, left, top, Px(c.rect.right(), dpi_) - left, Px(c.rect.bottom(), dpi_) - top,
                   FALSE);
    }
    // The captions fitted anew in fonts of the new resolution; the old fonts go once no
    // control uses them.
    std::map<double, HFONT> old;
    old.swap(fonts_);
    FitCaptions();
    for (const auto& [points, font] : old) DeleteObject(font);
    clientHeight_ = static_cast<int>(clientHeight_ * dpi_ / before + 0.5);
    RECT r{0, 0, Px(def_.width, dpi_), clientHeight_};
    AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)),
                             static_cast<UINT>(dpi_));
    RECT at{};
    if (suggested)
        at = *suggested;
    else
        GetWindowRect(dialog_, &at);
    SetWindowPos(dialog_, nullptr, at.left, at.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Where the frame did not change with the resolution as asked (as under Wine), the client
    // area is made the designed size all the same.
    RECT client{}, outer{};
    GetClientRect(dialog_, &client);
    GetWindowRect(dialog_, &outer);
    const int dx = Px(def_.width, dpi_) - client.right, dy = clientHeight_ - client.bottom;
    if (dx || dy)
        SetWindowPos(dialog_, nullptr, 0, 0, outer.right - outer.left + dx,
                     outer.bottom - outer.top + dy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(dialog_, nullptr, TRUE);
}

void WinForm::Place() {
    clientHeight_ = Px(def_.height, dpi_);
    RECT r{0, 0, Px(def_.width, dpi_), clientHeight_};
    AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(dialog_, GWL_EXSTYLE)));
    const int w = r.right - r.left, h = r.bottom - r.top;
    int x = 0, y = 0;
    RECT host{};
    if (centreOver_ && GetWindowRect(centreOver_, &host)) {
        x = (host.left + host.right - w) / 2;
        y = (host.top + host.bottom - h) / 2;
    } else {
        // The designed place of the client area, from the top-left corner of the screen the
        // dialog opens on.
        MONITORINFO mi{};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(MonitorFromWindow(dialog_, MONITOR_DEFAULTTOPRIMARY), &mi);
        x = mi.rcMonitor.left + Px(def_.left, dpi_) + r.left;
        y = mi.rcMonitor.top + Px(def_.top, dpi_) + r.top;
    }
    SetWindowPos(dialog_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR CALLBACK WinForm::Proc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<WinForm*>(GetWindowLongPtrW(dialog, DWLP_USER));
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<WinForm*>(l);
        SetWindowLongPtrW(dialog, DWLP_USER, l);
        self->dialog_ = dialog;
        self->Build();
        self->Place();
        self->OnInit();
        return TRUE; // the dialog manager gives the first tab stop the focus
    }
    if (!self) return FALSE;
    INT_PTR result = 0;
    if (self->OnMessage(message, w, l, result)) return result;
    switch (message) {
    case WM_COMMAND: {
        const int id = LOWORD(w);
        const ControlDef* c = self->ControlOf(id);
        if (id == IDCANCEL && !c) {
            self->OnEscape(); // Escape on a form without a cancel button
            return TRUE;
        }
        if (c && (HIWORD(w) == BN_CLICKED) &&
            (c->kind == ControlKind::Button || c->kind == ControlKind::CheckBox))
            self->OnClick(c->name);
        return TRUE;
    }
    case WM_CLOSE:
        self->OnCloseBox();
        return TRUE;
    case WM_DPICHANGED: // moved to a monitor of another resolution, or its resolution changed
        self->Relayout(HIWORD(w), reinterpret_cast<const RECT*>(l));
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace orvel::win
