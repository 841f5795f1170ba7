/*
 * Shows the model in a maximised window of its own, where dragging with the mouse turns the view,
 * and blocks until that window is closed. Window messages reach a Viewer on the stack of
 * ShowPositionViewer; size changes, drags and resolution changes lead to DrawView, which renders
 * picture and labels into the canvas, and WM_PAINT merely copies the canvas out. Fonts and label
 * boxes depend on dpi, so the fonts must be made anew after dpi changes and before the next
 * drawing.
 */
#include "dialogs/Dialogs.h"

#include "forms/ViewerForm.h"
#include "os/WidePath.h"
#include "platform/Canvas.h"
#include "platform/FontChoice.h"
#include "rendering/Raster.h"
#include "rendering/ViewerDraw.h"

#include <windowsx.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvel::win {
namespace {

constexpr const wchar_t* kClass = L"OrvelBS.frmAnzeige";

// Works in quarter points so that MulDiv can round sizes such as 8.25: at 96 dpi that is 33 * 96 /
// 288 = 11 pixels. Finer fractions are cut off. The caller owns the font.
HFONT Font(double points, double dpi, const wchar_t* face, std::wstring_view needs = {}) {
    return CreateFittingFont(MulDiv(static_cast<int>(points * 4), static_cast<int>(dpi), 72 * 4),
                             face, needs);
}

// The viewer's window: a back buffer drawn by the core, the four labels over it.
struct Viewer {
    explicit Viewer(ModSCR& model) : m(model) {}
    ModSCR& m;
    HWND window = nullptr;
    Canvas canvas;
    ViewerDrag drag;
    ViewerAngles shown;
    // Owned by the viewer: MakeFonts replaces them and DeleteFonts must run before the viewer
    // goes, as there is no destructor to do it.
    HFONT greek = nullptr, angle = nullptr;
    double dpi = 96;

    // Each label's font as large as its widest texts let it be in its box at the window's
    // resolution (FitViewerLabel).
    void MakeFonts() {
        const FormDef& f = forms::frmAnzeige;
        // Tries sizes through the callback, which makes a font, returns the width in pixels of the
        // widest text and deletes the font again; then makes the font of the size found.
        auto fitted = [&](const char* control, double designed,
                          std::initializer_list<std::string_view> widest, const wchar_t* face,
                          std::wstring_view needs) {
            HDC dc = GetDC(nullptr);
            const double points =
                FitViewerLabel(designed, Px(f.Find(control)->rect.width, dpi), [&](double p) {
                    HFONT font = Font(p, dpi, face, needs);
                    const HGDIOBJ before = SelectObject(dc, font);
                    int width = 0;
                    for (std::string_view t : widest) {
                        const std::wstring text = os::Widen(std::string(t));
                        SIZE size{};
                        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()),
                                              &size);
                        width = std::max(width, static_cast<int>(size.cx));
                    }
                    // The trial font has to leave the device context before it can be deleted.
                    SelectObject(dc, before);
                    DeleteObject(font);
                    return width;
                });
            ReleaseDC(nullptr, dc);
            return Font(points, dpi, face, needs);
        };
        DeleteFonts();
        // The Greek letters are shown directly, in a font that has them.
        greek =
            fitted("lblTheta", kGreekLabelPoints,
                   {f.Find("lblTheta")->text, f.Find("lblPhi")->text}, L"Tahoma", L"\u03b8\u03c6");
        // One font serves both angle labels, measured against the box of lblTheta2 alone; the
        // Greek pair likewise shares the box of lblTheta.
        angle = fitted("lblTheta2", kAngleLabelPoints, {kWidestAngleLabel}, L"MS Sans Serif",
                       L"0123456789.,-\u00b0");
    }
    void DeleteFonts() {
        if (greek) DeleteObject(greek);
        if (angle) DeleteObject(angle);
        greek = angle = nullptr;
    }

    double WidthTwips() const { return PixelsToTwips(canvas.Width(), dpi); }
    double HeightTwips() const { return PixelsToTwips(canvas.Height(), dpi); }

    // The offsets are added for display to the model's Theta and Phi, which are not written here;
    // 0, 0 draws the stored position. The picture comes first because the labels are drawn over it
    // in the same canvas.
    void DrawView(double dTheta, double dPhi) {
        shown = ViewerAnglesFor(m.Theta, m.Phi, dTheta, dPhi);
        RasterSurface surface(canvas.View());
        DrawViewerView(m, shown.theta, shown.phi, WidthTwips(), HeightTwips(), surface);
        const FormDef& f = forms::frmAnzeige;
        auto label = [&](const char* name, const std::wstring& text, HFONT font) {
            const ControlDef& c = *f.Find(name);
            const PixelBox box{Px(c.rect.left, dpi), Px(c.rect.top, dpi), Px(c.rect.width, dpi),
                               Px(c.rect.height, dpi)};
            canvas.Text(text, box, font, c.style & kRightAligned ? DT_RIGHT : DT_LEFT);
        };
        label("lblTheta", os::Widen(f.Find("lblTheta")->text), greek);
        label("lblTheta2", os::Widen(shown.thetaLabel), angle);
        label("lblPhi", os::Widen(f.Find("lblPhi")->text), greek);
        label("lblPhi2", os::Widen(shown.phiLabel), angle);
        InvalidateRect(window, nullptr, FALSE);
    }

    // The button values of the viewer's mouse events: left 1, right 2, middle 4.
    static int Buttons(WPARAM w) {
        // Translates the flags of a mouse message into a sum, so left and right held together give
        // 3.
        return (w & MK_LBUTTON ? kLeftButton : 0) | (w & MK_RBUTTON ? kRightButton : 0) |
               (w & MK_MBUTTON ? kMiddleButton : 0) | (w & (MK_XBUTTON1 | MK_XBUTTON2) ? 8 : 0);
    }
    // The coordinates are read as signed: while the mouse is captured, they turn negative left of
    // or above the client area.
    float X(LPARAM l) const { return static_cast<float>(PixelsToTwips(GET_X_LPARAM(l), dpi)); }
    float Y(LPARAM l) const { return static_cast<float>(PixelsToTwips(GET_Y_LPARAM(l), dpi)); }

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l) {
        auto* v = reinterpret_cast<Viewer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == WM_NCCREATE) {
            v = static_cast<Viewer*>(reinterpret_cast<CREATESTRUCTW*>(l)->lpCreateParams);
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(v));
            v->window = window;
        }
        // Messages that arrive before WM_NCCREATE has stored the pointer find no viewer and take
        // the default path.
        if (!v) return DefWindowProcW(window, message, w, l);
        switch (message) {
        case WM_SIZE:
            // A minimised window reports size 0, which is skipped so that the canvas keeps its
            // last picture.
            if (LOWORD(l) > 0 && HIWORD(l) > 0 && v->canvas.Resize(LOWORD(l), HIWORD(l)))
                v->DrawView(0, 0);
            return 0;
        case WM_LBUTTONDOWN:
            // With the capture the drag goes on outside the window, and the release is reported
            // here too.
            SetCapture(window);
            v->drag.Down(kLeftButton, v->X(l), v->Y(l));
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            v->drag.Down(message == WM_RBUTTONDOWN ? kRightButton : kMiddleButton, v->X(l),
                         v->Y(l));
            return 0;
        case WM_MOUSEMOVE:
            if (const auto d = v->drag.Move(Buttons(w), v->X(l), v->Y(l)))
                v->DrawView(d->dTheta, d->dPhi);
            return 0;
        case WM_LBUTTONUP:
            ReleaseCapture();
            v->drag.Up(kLeftButton, v->X(l), v->Y(l), v->m.Theta, v->m.Phi);
            return 0;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(window, &ps);
            v->canvas.CopyTo(dc);
            EndPaint(window, &ps);
            return 0;
        }
        case WM_DPICHANGED: // moved to a monitor of another resolution, or its resolution changed
            if (HIWORD(w) > 0 && HIWORD(w) != v->dpi) {
                v->dpi = HIWORD(w);
                v->MakeFonts();
                // Maximised it stays filling its monitor; otherwise it takes the place offered.
                if (l && !IsZoomed(window)) {
                    const RECT& r = *reinterpret_cast<const RECT*>(l);
                    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                 SWP_NOZORDER | SWP_NOACTIVATE);
                }
                // Needed even after SetWindowPos: a maximised window is not resized here, so no
                // WM_SIZE need follow to redraw it with the new fonts.
                v->DrawView(0, 0);
            }
            return 0;
        case WM_ERASEBKGND:
            // Claims the background as erased, since the canvas is copied over it; erasing first
            // would flicker.
            return 1;
        case WM_DESTROY:
            // Ends the message loop in ShowPositionViewer. No WM_QUIT is posted, as that would
            // also end the modal loop of the dialog underneath.
            v->window = nullptr;
            return 0;
        default:
            return DefWindowProcW(window, message, w, l);
        }
    }
};

} // namespace

bool ShowPositionViewer(ModSCR& m, Services& services, HWND owner) {
    if (!LoadViewerObjects(m, services)) return false;

    WNDCLASSEXW c{};
    c.cbSize = sizeof c;
    c.lpfnWndProc = Viewer::Proc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    c.lpszClassName = kClass;
    // The class stays registered after the viewer closes, so on later calls this fails and the
    // existing class is used; the result is therefore not checked.
    RegisterClassExW(&c);

    Viewer v(m);
    v.dpi = WindowDpi(owner);
    // Made before the window, because its first WM_SIZE already draws the labels with these fonts.
    v.MakeFonts();
    const FormDef& f = forms::frmAnzeige;
    RECT r{0, 0, Px(f.width, v.dpi), Px(f.height, v.dpi)};
    AdjustWindowRectEx(&r, WS_OVERLAPPEDWINDOW, FALSE, 0);
    // The address of v reaches Proc in WM_NCCREATE, so v must outlive the window.
    HWND w = CreateWindowExW(0, kClass, os::Widen(f.caption).c_str(), WS_OVERLAPPEDWINDOW,
                             CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                             owner, nullptr, GetModuleHandleW(nullptr), &v);
    if (!w) {
        v.DeleteFonts();
        return false;
    }
    // Modal over its owner: the settings dialog takes no input while the viewer is open.
    if (owner) EnableWindow(owner, FALSE);
    ShowWindow(w, SW_SHOWMAXIMIZED);
    MSG msg;
    while (v.window && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (owner) {
        // The owner was still disabled when the viewer was destroyed and could not become active
        // then, so it is enabled first and then brought to the front.
        EnableWindow(owner, TRUE);
        SetForegroundWindow(owner);
    }
    v.DeleteFonts();
    return true;
}

} // namespace orvel::win
