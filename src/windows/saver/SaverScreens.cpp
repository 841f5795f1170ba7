#include "saver/SaverScreens.h"

#include "run/MonitorPlan.h"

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
    // A hidden owner keeps the saver's windows off the task bar. (A tool window would too, but
    // window managers give no keyboard to a window that shows in no task bar or pager, and a
    // saver needs the keyboard from its first moment.)
    owner_ = CreateWindowExW(0, L"STATIC", L"OrvelBS", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
}

SaverScreens::~SaverScreens() {
    // The process ends right after the run, and the windows go with it at once. Hidden or
    // destroyed one by one, each would cost Wine 2 s without a window manager (it waits for
    // a window manager's answer to the unmap); the canvases go now, so no message may reach
    // this object any more.
    for (auto& s : screens_)
        if (s->window) SetWindowLongPtrW(s->window, GWLP_USERDATA, 0);
    for (auto& s : screens_)
        if (s->style.font) DeleteObject(s->style.font);
    if (blank_) DestroyCursor(blank_);
}

std::unique_ptr<SaverScreens::Screen> SaverScreens::MakeScreen(const RECT& r) {
    auto s = std::make_unique<Screen>();
    // An owned window has no task-bar button; a popup has no border.
    s->window = CreateWindowExW(WS_EX_TOPMOST, kClass, L"OrvelBS", WS_POPUP, r.left, r.top,
                                r.right - r.left, r.bottom - r.top, owner_, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!s->window) return nullptr;
    SetWindowLongPtrW(s->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    RECT client{};
    GetClientRect(s->window, &client);
    if (!s->canvas.Resize(client.right, client.bottom)) {
        DestroyWindow(s->window);
        return nullptr;
    }
    s->dpi = DpiOf(s->window);
    s->style = MakeLabelStyle(s->dpi);
    return s;
}

void SaverScreens::TakeForeground() {
    if (screens_.empty()) return;
    HWND first = screens_.front()->window;
    SetForegroundWindow(first);
    SetFocus(first);
    SetCursor(blank_);
}

void SaverScreens::Rebuild() {
    surfaces_.RemoveAll();
    for (auto& s : screens_) surfaces_.Add({s->window, &s->canvas, s->style});
}

bool SaverScreens::Show() {
    for (const RECT& r : Monitors())
        if (auto s = MakeScreen(r)) screens_.push_back(std::move(s));
    if (screens_.empty()) return false;
    Rebuild();
    for (auto& s : screens_) ShowWindow(s->window, SW_SHOWNORMAL);
    TakeForeground();
    return true;
}

void SaverScreens::Update() {
    // Besides the messages, a look at the monitors about once a second: under Wine 8 a monitor
    // turned off or on with xrandr during a run was followed only so.
    const ULONGLONG now = GetTickCount64();
    if (!changed_ && now - lastLook_ < 1000) return;
    lastLook_ = now;
    const std::vector<RECT> monitors = Monitors();
    std::vector<MonitorRect> had, wanted;
    for (const auto& s : screens_) {
        RECT r{};
        GetWindowRect(s->window, &r);
        had.push_back({r.left, r.top, r.right, r.bottom});
    }
    for (const RECT& r : monitors) wanted.push_back({r.left, r.top, r.right, r.bottom});
    bool dpiChanged = false;
    for (const auto& s : screens_) dpiChanged |= DpiOf(s->window) != s->dpi;
    if (!changed_ && !dpiChanged && had == wanted) return;
    changed_ = false;
    const MonitorPlan plan = PlanMonitorWindows(had, wanted);

    std::vector<std::unique_ptr<Screen>> next;
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        const RECT& r = monitors[i];
        if (!plan.windowFor[i]) {
            if (auto s = MakeScreen(r)) {
                ShowWindow(s->window, SW_SHOWNORMAL);
                next.push_back(std::move(s));
            }
            continue;
        }
        std::unique_ptr<Screen> s = std::move(screens_[*plan.windowFor[i]]);
        if (had[*plan.windowFor[i]] != wanted[i])
            SetWindowPos(s->window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOACTIVATE);
        RECT client{};
        GetClientRect(s->window, &client);
        s->canvas.Resize(client.right, client.bottom);
        // The labels at the monitor's resolution, which may have changed with it.
        if (const double dpi = DpiOf(s->window); dpi != s->dpi) {
            if (s->style.font) DeleteObject(s->style.font);
            s->dpi = dpi;
            s->style = MakeLabelStyle(dpi);
        }
        next.push_back(std::move(s));
    }
    for (std::size_t w : plan.closed) {
        SetWindowLongPtrW(screens_[w]->window, GWLP_USERDATA, 0);
        DestroyWindow(screens_[w]->window);
        if (screens_[w]->style.font) DeleteObject(screens_[w]->style.font);
    }
    screens_ = std::move(next);
    Rebuild();
    TakeForeground();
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
    case WM_DISPLAYCHANGE: // a monitor came, went, moved or changed its resolution
    case WM_DPICHANGED:
        changed_ = true; // handled between two frames, where no window is in use
        return 0;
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
