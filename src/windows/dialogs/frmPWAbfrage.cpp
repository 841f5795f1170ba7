#include "dialogs/Dialogs.h"

#include "os/WidePath.h"

namespace orvel::win {
namespace {

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT kPollMilliseconds = 10;

} // namespace

frmPWAbfrage::frmPWAbfrage(ModSCR& m, SettingsStore& settings)
    : WinForm(forms::frmPWAbfrage), m_(m), gate_(settings) {}

frmPWAbfrage::~frmPWAbfrage() {
    Forget();
}

void frmPWAbfrage::Forget() {
    SecureZeroMemory(kept_.data(), kept_.size() * sizeof(wchar_t));
    kept_.clear();
}

void frmPWAbfrage::Ask(HWND owner) {
    if (Open()) return;
    Run(owner);
    // The keys go to the saver again, so that the next key asks again.
    if (owner) {
        SetForegroundWindow(owner);
        SetFocus(owner);
    }
}

void frmPWAbfrage::Close() {
    gate_.Abandon();
    End(IDABORT);
}

void frmPWAbfrage::Type(wchar_t c) {
    if (!Open() || gate_.Pending()) return;
    if (c == L'\r') { // Enter presses OK, wherever it was typed
        PostMessageW(Window(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        return;
    }
    if (c < 0x20 || c == 0x7f) return;
    HWND box = Control("txtPasswort");
    SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(box), TRUE);
    const LRESULT length = SendMessageW(box, WM_GETTEXTLENGTH, 0, 0);
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(length), length);
    SendMessageW(box, WM_CHAR, c, 0);
}

void frmPWAbfrage::OnInit() {
    // Above the saver's topmost windows, with the keyboard; OK has the focus first.
    SetWindowPos(Window(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(Window());
    HWND box = Control("txtPasswort");
    SetWindowTextW(box, kept_.c_str());
    ShowOnDemand("lblHinweis", gate_.Notice(m_.OlderPasswordReplaced));
    HWND ok = Control("cmdOK");
    SetWindowLongPtrW(ok, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    okProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&frmPWAbfrage::OkProc)));
    SendMessageW(Window(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(ok), TRUE);
}

// A printable key on OK goes into the box, with the focus, so that a password typed right
// after the waking key is not lost and a space does not press OK.
LRESULT CALLBACK frmPWAbfrage::OkProc(HWND button, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<frmPWAbfrage*>(GetWindowLongPtrW(button, GWLP_USERDATA));
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && w == VK_SPACE) return 0;
    if (message == WM_CHAR && w >= 0x20 && w != 0x7f) {
        self->Type(static_cast<wchar_t>(w));
        return 0;
    }
    return CallWindowProcW(self->okProc_, button, message, w, l);
}

void frmPWAbfrage::OnClick(std::string_view control) {
    if (control != "cmdOK" || gate_.Pending()) return;
    std::string typed = Text("txtPasswort");
    gate_.Submit(typed);
    SecureZeroMemory(typed.data(), typed.size());
    // The check and the delay after a wrong password run while the messages go on.
    EnableWindow(Control("cmdOK"), FALSE);
    SendMessageW(Control("txtPasswort"), EM_SETREADONLY, TRUE, 0);
    SetTimer(Window(), kPollTimer, kPollMilliseconds, nullptr);
}

void frmPWAbfrage::OnCloseBox() {
    // Like a wrong password, without a check; the dialog's text goes with it.
    gate_.Abandon();
    Forget();
    End(IDCANCEL);
}

bool frmPWAbfrage::OnMessage(UINT message, WPARAM w, LPARAM, INT_PTR& result) {
    if (message == WM_TIMER && w == kPollTimer) {
        const UnlockGate::Answer a = gate_.Poll(UnlockGate::Clock::now());
        if (a != UnlockGate::Answer::Pending) {
            KillTimer(Window(), kPollTimer);
            if (a == UnlockGate::Answer::Unlocked) m_.Running = false;
            HWND box = Control("txtPasswort");
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
            text.resize(
                static_cast<std::size_t>(GetWindowTextW(box, text.data(), int(text.size()))));
            Forget();
            kept_ = std::move(text);
            SendMessageW(box, EM_SETREADONLY, FALSE, 0);
            EnableWindow(Control("cmdOK"), TRUE);
            End(IDOK);
        }
        result = 0;
        return true;
    }
    if (message == WM_ACTIVATE && LOWORD(w) == WA_INACTIVE) {
        // Whatever took the foreground while the question is open, the keys belong here.
        PostMessageW(Window(), WM_APP, 0, 0);
        return false;
    }
    if (message == WM_APP) {
        if (GetForegroundWindow() != Window()) SetForegroundWindow(Window());
        result = 0;
        return true;
    }
    return false;
}

} // namespace orvel::win
