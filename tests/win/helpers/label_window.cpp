// The saver's status labels as its run draws them, with texts a run takes long to reach:
//   win_labels COUNTER EXTENT STOPFILE  a window over the whole screen that shows the labels
//                                       through the saver's own drawing (WindowSurfaces over a
//                                       Canvas, at the screen's resolution), with these texts;
//                                       prints "ready WIDTH" (the counter's text in pixels in the
//                                       label font) once drawn, and ends once STOPFILE exists
#include "platform/Canvas.h"

#include "os/WidePath.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

orvel::win::Canvas* shown = nullptr;

LRESULT CALLBACK Proc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(w, &ps);
        if (shown) shown->CopyTo(dc);
        EndPaint(w, &ps);
        return 0;
    }
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace orvel::win;
    if (argc != 4) return 2;
    WNDCLASSW c{};
    c.lpfnWndProc = Proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = L"OrvelBSTestLabels";
    RegisterClassW(&c);
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HWND w =
        CreateWindowExW(WS_EX_TOPMOST, c.lpszClassName, L"OrvelBS-Labels", WS_POPUP | WS_VISIBLE, 0,
                        0, width, height, nullptr, nullptr, c.hInstance, nullptr);
    if (!w) return 1;
    Canvas canvas;
    if (!canvas.Resize(width, height)) return 1;
    shown = &canvas;
    const UINT dpi = GetDpiForWindow(w);
    const LabelStyle style = MakeLabelStyle(dpi ? dpi : 96.0);
    WindowSurfaces surfaces;
    surfaces.Add({w, &canvas, style});
    const std::wstring counter = argv[1];
    surfaces.Clear();
    surfaces.SetLabels(orvel::os::Narrow(counter), orvel::os::Narrow(argv[2]));
    surfaces.Present();
    std::printf("ready %d\n", canvas.TextWidth(counter, style.font));
    std::fflush(stdout);
    SetTimer(w, 1, 50, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER) {
            if (GetFileAttributesW(argv[3]) != INVALID_FILE_ATTRIBUTES) {
                DestroyWindow(w);
                continue;
            }
            surfaces.Present(); // again, in case the first came before the window was mapped
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    if (style.font) DeleteObject(style.font);
    return 0;
}
