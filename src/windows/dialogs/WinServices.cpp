/*
 * Turns two kinds of request from the program into Windows dialogs and their outcome back into
 * plain values. Both run over the calling thread's active window and block until the user answers.
 * Text is widened on the way in and the chosen path narrowed on the way out; a save dialog that
 * ends without a choice yields nullopt.
 */
#include "dialogs/WinServices.h"

#include "os/WidePath.h"

#include <algorithm>
#include <commdlg.h>

namespace orvel::win {

MsgButton WinMessageBox::Show(MsgIcon icon, const std::string& text,
                              const std::vector<MsgButton>& buttons, MsgButton preselected) {
    auto has = [&](MsgButton b) {
        return std::find(buttons.begin(), buttons.end(), b) != buttons.end();
    };
    UINT type = icon == MsgIcon::Question ? MB_ICONQUESTION : MB_ICONWARNING;
    std::vector<MsgButton> order{MsgButton::Ok};
    if (has(MsgButton::Yes) && has(MsgButton::No) && has(MsgButton::Cancel)) {
        type |= MB_YESNOCANCEL;
        order = {MsgButton::Yes, MsgButton::No, MsgButton::Cancel};
    } else if (has(MsgButton::Yes) && has(MsgButton::No)) {
        type |= MB_YESNO;
        order = {MsgButton::Yes, MsgButton::No};
    } else {
        type |= MB_OK;
    }
    // The position in order is the button's place in the box: with Yes, No and Cancel, a
    // preselected No is at 1 and so becomes MB_DEFBUTTON2.
    const auto at = std::find(order.begin(), order.end(), preselected) - order.begin();
    type |= at == 1 ? MB_DEFBUTTON2 : at == 2 ? MB_DEFBUTTON3 : MB_DEFBUTTON1;
    // Without an owner the box must still come up above the program's other windows.
    const HWND owner = GetActiveWindow();
    if (!owner) type |= MB_TASKMODAL | MB_SETFOREGROUND;
    const int r = MessageBoxW(owner, os::Widen(text).c_str(), L"OrvelBS", type);
    switch (r) {
    case IDYES:
        return MsgButton::Yes;
    case IDNO:
        return MsgButton::No;
    case IDCANCEL:
        // IDCANCEL counts as Cancel only if the caller offered that button; otherwise the answer
        // is Ok.
        return has(MsgButton::Cancel) ? MsgButton::Cancel : MsgButton::Ok;
    default:
        return MsgButton::Ok;
    }
}

std::optional<std::string> WinSaveDialog::Ask(const std::string& folder,
                                              const std::string& fileName,
                                              const std::string& filter) {
    // "Description\0Pattern\0\0": the pattern is the one in the description's parentheses.
    std::wstring f = os::Widen(filter);
    // For "Daten (*.dat)" open is 6 and close 12, so the 5 characters *.dat are taken; a filter
    // without parentheses gets *.*.
    const auto open = f.find(L'('), close = f.find(L')');
    const std::wstring pattern =
        open != std::wstring::npos && close > open ? f.substr(open + 1, close - open - 1) : L"*.*";
    f.push_back(L'\0');
    f += pattern;
    f.push_back(L'\0');
    f.push_back(L'\0');

    std::wstring file = os::Widen(fileName);
    std::replace(file.begin(), file.end(), L'/', L'\\');
    // The buffer carries the proposed name in and the chosen path out, so it is grown to at least
    // 32768 characters, the added ones zero to terminate the name.
    file.resize(std::max<std::size_t>(file.size() + 1, 32768), L'\0');
    std::wstring dir = os::Widen(folder);
    std::replace(dir.begin(), dir.end(), L'/', L'\\');

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = f.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.lpstrDefExt = L"dat";
    ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    // The common dialogs' library is loaded when the chooser first asks: loaded at the start,
    // it brings libraries along that change the user's locale as Wine's saver sees it.
    static const auto save = reinterpret_cast<BOOL(WINAPI*)(OPENFILENAMEW*)>(
        reinterpret_cast<void*>(GetProcAddress(LoadLibraryW(L"comdlg32.dll"), "GetSaveFileNameW")));
    if (!save || !save(&ofn)) return std::nullopt; // cancelled (or failed: nothing chosen)
    // Cut at the first null, or the result would carry the rest of the 32768-character buffer with
    // it.
    file.resize(wcslen(file.c_str()));
    return os::Narrow(file);
}

} // namespace orvel::win
