#include "saver/SaverScreens.h"

#include <cstring>

namespace orvel::win {
namespace {

constexpr const wchar_t* kClass = L"OrvelBS.frmBildschirm";

std::vector<RECT> Monitors() {
    std::vector<RECT> found;
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM into) -> BOOL {
            reinterpret_cast<std::vector<RECT>*>(into)->push_back(*r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    // The primary monitor first: it takes the keyboard.
    for (std::size_t i = 0; i < found.size(); ++i)
        if (found[i].left == 0 && found[i].top == 0) std::swap(found[0], found[i]);
    return found;
}

// 32 x 32, hot spot at the top left, AND mask all ones, XOR mask all zeros: the screen shows
// through it wherever it is.
HCURSOR MakeBlankCursor() {
    BYTE andMask[32 * 4], xorMask[32 * 4];
    std::memset(andMask, 0xff, sizeof andMask);
    std::memset(xorMask, 0x00, sizeof xorMask);
    return CreateCursor(GetModuleHandleW(nullptr), 0, 0, 32, 32, andMask, xorMask);
}

double DpiOf(HWND window) {
    const UINT dpi = GetDpiForWindow(window);
    return dpi ? dpi : 96.0;
}

} // namespace

SaverScreens::SaverScreens(ModSCR& m, SettingsStore& settings)
    : m_(m), settings_(settings), question_(m, settings), blank_(MakeBlankCursor()) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = Proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = blank_;
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = kClass;
    RegisterClassExW(&c);
}

SaverScreens::~SaverScreens() {
    Hide();
    for (auto& s : screens_)
        if (s->style.font) DeleteObject(s->style.font);
    if (blank_) DestroyCursor(blank_);
}

bool SaverScreens::Show() {
    for (const RECT& r : Monitors()) {
        auto s = std::make_unique<Screen>();
        // A tool window has no task-bar button; a popup has no border.
        s->window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClass, L"OrvelBS", WS_POPUP,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!s->window) continue;
        SetWindowLongPtrW(s->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        RECT client{};
        GetClientRect(s->window, &client);
        if (!s->canvas.Resize(client.right, client.bottom)) {
            DestroyWindow(s->window);
            continue;
        }
        s->style = MakeLabelStyle(DpiOf(s->window));
        surfaces_.Add({s->window, &s->canvas, s->style});
        screens_.push_back(std::move(s));
    }
    if (screens_.empty()) return false;
    for (auto& s : screens_) ShowWindow(s->window, SW_SHOWNORMAL);
    HWND first = screens_.front()->window;
    SetForegroundWindow(first);
    SetFocus(first);
    SetCursor(blank_);
    return true;
}

void SaverScreens::Hide() {
    for (auto& s : screens_)
        if (s->window && IsWindowVisible(s->window)) ShowWindow(s->window, SW_HIDE);
}

void SaverScreens::Stop() {
    if (question_.Open() || ending_) return; // asked already, or over anyway
    HWND owner = screens_.empty() ? nullptr : screens_.front()->window;
    RequestStop(m_, settings_, [&] { question_.Ask(owner); });
}

void SaverScreens::EndNow() {
    ending_ = true;
    m_.Running = false;
    question_.Close();
    if (saveNow) saveNow();
}

LRESULT CALLBACK SaverScreens::Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<SaverScreens*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self)
        for (auto& s : self->screens_)
            if (s->window == window) return self->Handle(*s, message, w, l);
    return DefWindowProcW(window, message, w, l);
}

LRESULT SaverScreens::Handle(Screen& s, UINT message, WPARAM w, LPARAM l) {
    switch (message) {
    case WM_CHAR: // only keys that produce a character; Alt's come as WM_SYSCHAR
        // Keys typed after the waking key that still reach this window while the question
        // comes up belong to the question's box.
        if (question_.Open()) {
            question_.Type(static_cast<wchar_t>(w));
            return 0;
        }
        Stop();
        return 0;
    case WM_MOUSEMOVE: {
        const float x = static_cast<float>(
            static_cast<double>(static_cast<short>(LOWORD(l))) / s.canvas.Width() * 2 - 1);
        const float y = static_cast<float>(
            static_cast<double>(static_cast<short>(HIWORD(l))) / s.canvas.Height() * 2 - 1);
        if (mouse_.Moved(x, y)) Stop();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
        Stop();
        return 0;
    case WM_SETCURSOR:
        SetCursor(blank_);
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(s.window, &ps);
        s.canvas.CopyTo(dc);
        EndPaint(s.window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1; // the frame covers everything
    case WM_CLOSE:
        Stop(); // a close request is a stop request like any other input
        return 0;
    case WM_QUERYENDSESSION:
        ending_ = true;
        m_.Running = false;
        question_.Close();
        return TRUE; // the saver never holds the session
    case WM_ENDSESSION:
        if (w) EndNow();
        return 0;
    case WM_POWERBROADCAST:
        if (w == PBT_APMSUSPEND) EndNow();
        return TRUE;
    case WM_SYSCOMMAND:
        // Another screen saver start or a monitor power change is no stop; moving is refused.
        if ((w & 0xFFF0) == SC_SCREENSAVE || (w & 0xFFF0) == SC_MOVE) return 0;
        break;
    default:
        break;
    }
    return DefWindowProcW(s.window, message, w, l);
}

} // namespace orvel::win
