#include "saver/UnlockQuestion.h"

#include "os/WidePath.h"
#include "run/PasswordHash.h"

#include <string>
#include <vector>

namespace orvel::win {
namespace {

constexpr WORD kPasswordBox = 101;

// A dialog template in memory: the question needs no resource of its own.
class DialogTemplate {
public:
    DialogTemplate(DWORD style, short cx, short cy, const wchar_t* title, WORD points,
                   const wchar_t* font) {
        Long(style);
        Long(0);
        count_ = words_.size();
        Word(0); // the number of items, counted as they come
        for (short v : {short(0), short(0), cx, cy}) Word(static_cast<WORD>(v));
        Word(0); // no menu
        Word(0); // the standard class
        Text(title);
        Word(points);
        Text(font);
    }
    void Item(DWORD style, short x, short y, short cx, short cy, WORD id, WORD cls,
              const wchar_t* text) {
        while (words_.size() % 2) Word(0); // every item starts on a DWORD
        Long(style | WS_CHILD | WS_VISIBLE);
        Long(0);
        for (short v : {x, y, cx, cy}) Word(static_cast<WORD>(v));
        Word(id);
        Word(0xFFFF);
        Word(cls);
        Text(text);
        Word(0); // no creation data
        ++words_[count_];
    }
    const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

private:
    void Word(WORD w) { words_.push_back(w); }
    void Long(DWORD d) {
        Word(LOWORD(d));
        Word(HIWORD(d));
    }
    void Text(const wchar_t* s) {
        for (; *s; ++s) Word(static_cast<WORD>(*s));
        Word(0);
    }
    std::vector<WORD> words_;
    std::size_t count_ = 0;
};

} // namespace

void UnlockQuestion::Ask(HWND owner) {
    if (dialog_) return;
    DialogTemplate t(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU,
                     116, 47, L"Passwort-Abfrage", 8, L"MS Sans Serif");
    t.Item(WS_TABSTOP | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 5, 5, 106, 15, kPasswordBox,
           0x0081, L"");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 32, 26, 52, 15, IDOK, 0x0080, L"OK");
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), t.Get(), owner, Proc,
                            reinterpret_cast<LPARAM>(this));
    dialog_ = nullptr;
}

void UnlockQuestion::Close() {
    if (dialog_) EndDialog(dialog_, 0);
}

void UnlockQuestion::Check(HWND dialog) {
    HWND box = GetDlgItem(dialog, kPasswordBox);
    std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(box)) + 1, L'\0');
    typed.resize(static_cast<std::size_t>(
        GetWindowTextW(box, typed.data(), static_cast<int>(typed.size()))));
    std::string utf8 = os::Narrow(typed);
    const std::string stored = ReadSetting(settings_, keys::Passwort, std::string());
    if (PasswordMatches(utf8, stored)) {
        ReplaceOlderForm(settings_, utf8, stored);
        m_.Running = false;
    }
    SecureZeroMemory(typed.data(), typed.size() * sizeof(wchar_t));
    SecureZeroMemory(utf8.data(), utf8.size());
    SetWindowTextW(box, L"");
}

INT_PTR CALLBACK UnlockQuestion::Proc(HWND dialog, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<UnlockQuestion*>(GetWindowLongPtrW(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(dialog, DWLP_USER, l);
        reinterpret_cast<UnlockQuestion*>(l)->dialog_ = dialog;
        // Above the saver's topmost windows, with the keyboard.
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(dialog);
        SetFocus(GetDlgItem(dialog, kPasswordBox));
        return FALSE; // the focus is set
    case WM_COMMAND:
        if (LOWORD(w) == IDOK && self) {
            self->Check(dialog);
            EndDialog(dialog, 1);
        }
        return TRUE; // IDCANCEL (Escape): there is no cancel button
    case WM_CLOSE:
        EndDialog(dialog, 0); // the close box: like a wrong password, the text goes
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace orvel::win
