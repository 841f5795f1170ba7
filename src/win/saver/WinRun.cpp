/*
 * Runs the saver on Windows in two forms, both driving a SaverRun frame by frame and handling
 * window messages between frames. RunSaver draws on SaverScreens until the run stops, then
 * finishes it exactly once, even if saveNow asked for that earlier. RunPreview draws into a child
 * of the given parent at a steady pace until one of these windows goes or the control window gets
 * WM_CLOSE, and it never finishes the run. Its window procedures find the shared Preview through
 * the window's user data, so that object must outlive both windows.
 */
#include "saver/WinRun.h"

#include "run/SaverRun.h"
#include "saver/Canvas.h"
#include "saver/SaverScreens.h"

#include <chrono>

namespace orvel::win {
namespace {

InitContext ContextFor(const RunPlace& place) {
    InitContext ctx{place.settings, place.locale, place.program.RunDefaultDataFile(),
                    [](const std::string& p) { return FileExists(p); }};
    ctx.dataFolder = place.program.dataFolder;
    return ctx;
}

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
    // stop is a reference because a handler run by PumpMessages can set it during the wait.
    while (!stop) {
        // The cast drops fractions: 33.3 ms waits 33, and less than 1 ms left ends the wait.
        const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
        if (left <= 0) break;
        // MWMO_INPUTAVAILABLE also wakes for input that is already queued but was seen before;
        // without it such a message could lie until the timeout.
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(left), QS_ALLINPUT,
                                    MWMO_INPUTAVAILABLE);
        PumpMessages();
    }
}

} // namespace

int RunSaver(ModSCR& m, const RunPlace& place, long delayMicroseconds) {
    SaverScreens screens(m, place.settings);
    SaverRun run(m, ContextFor(place));
    bool finished = false, saved = false;
    // Reached from saveNow and again after the loop; the second call only repeats the first
    // result. finished is set before the save, so a nested call cannot start another one.
    auto finish = [&] {
        if (finished) return saved;
        finished = true;
        saved = run.Finish();
        return saved;
    };
    screens.saveNow = [&] {
        if (m.ObjectCount > 0) finish(); // started: the table is the run's
    };
    // A run refused at its start says why without a saver window shown first.
    if (!run.Start()) {
        Warn(run.Message());
        return 1;
    }
    if (!screens.Show()) {
        Warn("Der Bildschirmschoner konnte kein Fenster öffnen.");
        return 1;
    }
    const bool never = false;
    while (run.Running()) {
        run.Frame(screens.Surface());
        PumpMessages();
        screens.Update();
        if (screens.Ending()) run.Stop();
        if (delayMicroseconds > 0 && run.Running())
            WaitUntil(std::chrono::steady_clock::now() +
                          std::chrono::microseconds(delayMicroseconds),
                      never);
    }
    if (!finish()) {
        screens.Hide();
        if (!screens.Ending()) Warn(run.Message()); // nobody answers a box at the session's end
        return 1;
    }
    return 0;
}

namespace {

constexpr const wchar_t* kPreviewClass = L"OrvelBS.Vorschau";
// A message-only window per preview, so that the uninstaller can find a preview (a child of
// another program's window) and ask it to end.
constexpr const wchar_t* kPreviewControlClass = L"OrvelBS.Vorschau.Steuerung";

// Lives on RunPreview's stack; the window procedures set gone, and the frame loop and its wait
// read it.
struct Preview {
    Canvas canvas;
    bool gone = false;
};

LRESULT CALLBACK PreviewProc(HWND window, UINT message, WPARAM w, LPARAM l) {
    // Null for the messages sent while CreateWindowExW runs, since the pointer is stored only
    // afterwards.
    auto* p = reinterpret_cast<Preview*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // BeginPaint and EndPaint run even without a Preview: they validate the area, or WM_PAINT
        // would keep coming.
        if (p) p->canvas.CopyTo(dc);
        EndPaint(window, &ps);
        return 0;
    }
    // Claims the background is erased, so nothing flashes between two frames.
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
        // Not passed to DefWindowProcW, which would destroy the window here; RunPreview does that
        // after its loop.
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
}

} // namespace

int RunPreview(ModSCR& m, const RunPlace& place, HWND parent) {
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
    // An empty client area still gets a canvas of 1 by 1.
    if (!p.canvas.Resize(r.right > 0 ? r.right : 1, r.bottom > 0 ? r.bottom : 1)) return 1;
    HWND child = CreateWindowExW(0, kPreviewClass, L"OrvelBS", WS_CHILD | WS_VISIBLE, 0, 0, r.right,
                                 r.bottom, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!child) return 1;
    SetWindowLongPtrW(child, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));
    HWND control = CreateWindowExW(0, kPreviewControlClass, L"OrvelBS", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
    if (control) SetWindowLongPtrW(control, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&p));

    // The preview shows the screen small: the labels shrink with it (and go below 6 pixels).
    auto scaleFor = [](int width) {
        // A preview 192 pixels wide on a 1920 pixel screen gives 0.1.
        const int screen = GetSystemMetrics(SM_CXSCREEN);
        return screen > 0 ? static_cast<double>(width) / screen : 1.0;
    };
    const UINT dpi = GetDpiForWindow(child);
    LabelStyle style = MakeLabelStyle(dpi ? dpi : 96.0, scaleFor(p.canvas.Width()));
    WindowSurfaces surface;
    // The surface points at p.canvas, so a later Resize of that canvas needs no new entry.
    surface.Add({child, &p.canvas, style});

    SaverRun run(m, ContextFor(place));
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
        // A parent with an empty client area keeps the last size.
        if (now.right > 0 && now.bottom > 0 &&
            (now.right != p.canvas.Width() || now.bottom != p.canvas.Height())) {
            // FALSE asks for no repaint, as the frame below draws at the new size anyway.
            MoveWindow(child, 0, 0, now.right, now.bottom, FALSE);
            p.canvas.Resize(now.right, now.bottom);
        }
        run.Frame(surface);
        PumpMessages();
        // Counted from the last due time, not from now, so drawing time does not add to the
        // interval: 10 ms of drawing leaves about 23 ms to wait. After a 50 ms frame the due time
        // is past and is moved up to now.
        next += kFrame;
        if (next < clock::now()) next = clock::now(); // behind: no burst to catch up
        WaitUntil(next, p.gone);
    }
    // Read-only: the table is dropped, the object file stays as it was.
    if (control) DestroyWindow(control);
    // The child may have gone already, destroyed together with its parent.
    if (IsWindow(child)) DestroyWindow(child);
    if (style.font) DeleteObject(style.font);
    return 0;
}

} // namespace orvel::win
