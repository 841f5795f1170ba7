#include "saver/WinRun.h"

#include "platform/Canvas.h"
#include "platform/WinSystem.h"
#include "run/SaverRun.h"
#include "saver/SaverScreens.h"

#include <chrono>

namespace orvel::win {
namespace {

// One pass over the waiting window messages.
void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Waits until the moment, handling messages meanwhile (sent ones included).
void WaitUntil(std::chrono::steady_clock::time_point until, const bool& stop) {
    using namespace std::chrono;
    while (!stop) {
        const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
        if (left <= 0) break;
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        PumpMessages();
    }
}

// The saver's windows as the run's host: the messages between frames (and the pause that -delay
// asks for), the session's end as a stop, and warnings as boxes once the windows have gone.
class WinRunHost final : public RunHost {
public:
    WinRunHost(SaverScreens& screens, const ModSCR& m, long delayMicroseconds)
        : screens_(screens), m_(m), delay_(delayMicroseconds) {}
    DrawSurface& Surface() override { return screens_.Surface(); }
    bool Started() override {
        if (screens_.Show()) return true;
        Warn("Der Bildschirmschoner konnte kein Fenster öffnen.");
        return false;
    }
    void PumpEvents() override {
        PumpMessages();
        screens_.Update();
        const bool never = false;
        if (delay_ > 0 && m_.Running && !screens_.Ending())
            WaitUntil(std::chrono::steady_clock::now() + std::chrono::microseconds(delay_), never);
    }
    bool Ended() override { return screens_.Ending(); }
    void Tell(const std::string& text) override {
        screens_.Hide();
        if (!screens_.Ending()) Warn(text); // nobody answers a box at the session's end
    }

private:
    SaverScreens& screens_;
    const ModSCR& m_;
    long delay_;
};

} // namespace

int RunSaver(ModSCR& m, Services& services, long delayMicroseconds) {
    SaverScreens screens(m, services.settings);
    // Asked before the run whether its table can be saved at all: lost at the end otherwise.
    SaverRun run(m, RunContext(services, Saving::Save));
    screens.saveNow = [&] {
        if (m.ObjectCount > 0) run.Finish(); // started: the table is the run's
    };
    WinRunHost host(screens, m, delayMicroseconds);
    return RunUntilStopped(run, host);
}

namespace {

constexpr const wchar_t* kPreviewClass = L"OrvelBS.Vorschau";
// A message-only window per preview, so that the uninstaller can find a preview (a child of
// another program's window) and ask it to end.
constexpr const wchar_t* kPreviewControlClass = L"OrvelBS.Vorschau.Steuerung";

struct Preview {
    Canvas canvas;
    bool gone = false;
};

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        if (p) p->canvas.CopyTo(dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_DESTROY: // with its parent
        if (p) p->gone = true;
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

LRESULT CALLBACK PreviewControlProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    if (message == WM_CLOSE) {
        if (auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA)))
            p->gone = true;
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int RunPreview(ModSCR& m, Services& services, HWND parent) {
    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = PreviewProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.lpszClassName = kPreviewClass;
    RegisterClassExW(&c);
    c.lpfnWndProc = PreviewControlProc;
    c.lpszClassName = kPreviewControlClass;
    RegisterClassExW(&c);

    RECT r{};
    GetClientRect(parent, &r);
    Preview p;
    if (!p.canvas.Resize(r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1)) return 1;
    HWND child = CreateWindowExW(0, kPreviewClass, L"OrvelBS", WS_CHILD | WS_VISIBLE, 0, 0, r.right,
                                 r.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!child) return 1;
    SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));
    HWND control = CreateWindowExW(0, kPreviewControlClass, L"OrvelBS", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    if (control) SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));

    // The preview shows the screen small: the labels shrink with it.
    const UINT dpi = GetDpiForWindow(child);
    auto styleFor = [dpi](const Canvas& canvas) {
        const double scale =
            SaverLabelScale(canvas.Width(), canvas.Height(), GetSystemMetrics(SM_CXSCREEN),
                            GetSystemMetrics(SM_CYSCREEN));
        return MakeLabelStyle(dpi ? dpi : 96.0, scale);
    };
    LabelStyle style = styleFor(p.canvas);
    WindowSurfaces surface;
    surface.Add({child, &p.canvas, style});

    SaverRun run(m, RunContext(services, Saving::DoNotSave));
    if (!run.Start()) {
        if (control) DestroyWindow(control);
        DestroyWindow(child);
        if (style.font) DeleteObject(style.font);
        return 1;
    }
    using clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(33333); // about 30 frames a second
    auto next = clock::now();
    while (!p.gone && IsWindow(parent) && IsWindow(child)) {
        RECT now{};
        GetClientRect(parent, &now);
        if (now.right > 0 && now.bottom > 0 &&
            (now.right != p.canvas.Width() || now.bottom != p.canvas.Height())) {
            MoveWindow(child, 0, 0, now.right, now.bottom, FALSE);
            if (p.canvas.Resize(now.right, now.bottom)) {
                style = styleFor(p.canvas);
                if (HFONT old = surface.Restyle(child, style).font) DeleteObject(old);
            }
        }
        run.Frame(surface);
        PumpMessages();
        next += kFrame;
        if (next < clock::now()) next = clock::now(); // behind: no burst to catch up
        WaitUntil(next, p.gone);
    }
    // Read-only: the table is dropped, the object file stays as it was.
    if (control) DestroyWindow(control);
    if (IsWindow(child)) DestroyWindow(child);
    if (style.font) DeleteObject(style.font);
    return 0;
}

} // namespace orvel::win
