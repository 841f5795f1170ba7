/*
 * Draws each frame into a bitmap in memory and copies it to the window in one step. WindowSurfaces
 * repeats every drawing call on the canvas of each target, but keeps the caption texts until
 * Present, which draws them with GDI and then copies the canvas out. Targets hold plain pointers,
 * so a canvas must outlive its entry in the list.
 */
#include "platform/Canvas.h"

#include "os/WidePath.h"
#include "platform/FontChoice.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvel::win {

// The DC's original bitmap goes back in first, since GDI does not delete a bitmap that is still
// selected.
Canvas::~Canvas() {
    if (dc_) {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
}

bool Canvas::Resize(int width, int height) {
    // An unchanged size keeps the buffer and its pixels; only a newly made one is cleared.
    if (width == width_ && height == height_ && bits_) return true;
    if (!dc_) dc_ = CreateCompatibleDC(nullptr);
    if (!dc_ || width <= 0 || height <= 0) return false;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height; // top-down: row 0 is the top row, as in the raster
    bi.bmiHeader.biPlanes = 1;
    // Four bytes a pixel keep each row on the DWORD boundary that a DIB needs, so rows follow
    // without padding: 3 pixels take 12 bytes, where 24-bit pixels would take 9 and be padded to
    // 12.
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP b = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    // No member of the old buffer has changed yet, so after a failure here it stays usable at its
    // old size.
    if (!b) return false;
    if (bitmap_) {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
    }
    bitmap_ = b;
    bits_ = bits;
    // The previous bitmap was deselected above, so this returns the DC's original one again and
    // not a deleted handle.
    old_ = SelectObject(dc_, bitmap_);
    width_ = width;
    height_ = height;
    RasterClear(View());
    return true;
}

Raster Canvas::View() const {
    GdiFlush(); // the labels of the last frame are in the pixels before the raster writes them
    return {static_cast<std::uint32_t*>(bits_), width_, height_, width_};
}

void Canvas::Text(const std::wstring& text, const PixelBox& box, HFONT font, UINT align,
                  int indent) {
    if (!dc_ || !font) return;
    const HGDIOBJ before = SelectObject(dc_, font);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, RGB(255, 255, 255));
    RECT r{box.left + indent, box.top, box.left + box.width, box.top + box.height};
    // DT_VCENTER works only together with DT_SINGLELINE. DT_NOCLIP lets a caption wider than its
    // box run on instead of being cut.
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &r,
              align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
    SelectObject(dc_, before);
}

int Canvas::TextWidth(const std::wstring& text, HFONT font) const {
    if (!dc_ || !font) return 0;
    const HGDIOBJ before = SelectObject(dc_, font);
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc_, before);
    return size.cx;
}

void Canvas::CopyTo(HDC target) const {
    if (!bits_) return;
    GdiFlush();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width_;
    // Negative as in Resize: the rows are top-down, and a positive height would show the frame
    // upside down.
    bi.bmiHeader.biHeight = -height_;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(target, 0, 0, static_cast<DWORD>(width_), static_cast<DWORD>(height_), 0, 0,
                      0, static_cast<UINT>(height_), bits_, &bi, DIB_RGB_COLORS);
}

LabelStyle MakeLabelStyle(double dpi, double scale) {
    const SaverLabelLayout labels = SaverLabelsAt(dpi, dpi, scale);
    LabelStyle s;
    // A point is 1/72 inch: 8 points at 96 dpi give 10.67, rounded to 11 pixels. The minimum of 1
    // matters at small scales, because a height of 0 makes GDI choose its default size.
    const int pixels = std::max(1, static_cast<int>(std::lround(labels.points * dpi / 72.0)));
    // The captions are digits, the decimal separator, "E+" and the rate's letters.
    s.font = CreateFittingFont(pixels, L"MS Sans Serif", L"0123456789.,E+-");
    s.boxes = labels.boxes;
    s.indent = labels.indent;
    return s;
}

// The old style goes back to the caller so that its font can be deleted once no target uses it.
// For a window not in the list the result is empty and the new style is not taken, so its font
// stays with the caller.
LabelStyle WindowSurfaces::Restyle(HWND window, const LabelStyle& style) {
    for (Target& t : targets_)
        if (t.window == window) return std::exchange(t.style, style);
    return {};
}

void WindowSurfaces::Clear() {
    for (const Target& t : targets_) RasterClear(t.canvas->View());
}
void WindowSurfaces::SetPixel(float x, float y, Colour c) {
    for (const Target& t : targets_) RasterSetPixel(t.canvas->View(), x, y, PackColour(c));
}
void WindowSurfaces::DrawLine(float x1, float y1, float x2, float y2, Colour c) {
    for (const Target& t : targets_)
        RasterDrawLine(t.canvas->View(), x1, y1, x2, y2, PackColour(c));
}
void WindowSurfaces::DrawPoints(std::span<const PointItem> items) {
    for (const Target& t : targets_) RasterDrawPoints(t.canvas->View(), items);
}
void WindowSurfaces::DrawLines(std::span<const LineItem> items) {
    for (const Target& t : targets_) RasterDrawLines(t.canvas->View(), items);
}
void WindowSurfaces::SetLabels(const std::string& frameCounter, const std::string& extent) {
    nummer_ = os::Widen(frameCounter);
    radius_ = os::Widen(extent);
}
void WindowSurfaces::SetRate(const std::string& text) {
    rate_ = os::Widen(text);
}

// The captions go into the canvas after the frame's points and lines, so they lie on top, and they
// stay in its pixels until something draws over or clears them. A target without a font loses only
// its captions; the frame is still shown.
void WindowSurfaces::Present() {
    for (const Target& t : targets_) {
        Canvas& c = *t.canvas;
        if (t.style.font) {
            const LabelStyle& s = t.style;
            c.Text(nummer_, FitLabelBox(s.boxes.nummer, c.TextWidth(nummer_, s.font), s.indent),
                   s.font, DT_CENTER);
            c.Text(radius_, FitLabelBox(s.boxes.radius, c.TextWidth(radius_, s.font), s.indent),
                   s.font, DT_LEFT, s.indent);
            if (!rate_.empty())
                c.Text(rate_, RatePixelBox(t.style.boxes, c.Height()), t.style.font, DT_LEFT,
                       t.style.indent);
        }
        if (HDC dc = GetDC(t.window)) {
            c.CopyTo(dc);
            ReleaseDC(t.window, dc);
        }
    }
}

} // namespace orvel::win
