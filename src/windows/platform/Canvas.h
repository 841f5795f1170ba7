#pragma once
#include "rendering/DrawSurface.h"
#include "rendering/LabelBoxes.h"
#include "rendering/Raster.h"

#include <windows.h>

#include <string>
#include <vector>

namespace orvel::win {

// A window's back buffer: a top-down 32-bit DIB section whose pixels the core's raster draws
// (0xffRRGGBB is the DIB's byte order B, G, R, A), with the labels drawn into it by GDI before
// the whole frame goes to the window at once.
class Canvas {
public:
    Canvas() = default;
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool Resize(int width, int height); // cleared to black; false when no buffer could be made
    Raster View() const;                // GDI's pending drawing flushed first
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Text(const std::wstring& text, const PixelBox& box, HFONT font, UINT align,
              int indent = 0);                                 // indent: pixels before the text
    int TextWidth(const std::wstring& text, HFONT font) const; // pixels, in that font
    void CopyTo(HDC target) const; // the whole buffer, at the target's origin

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ old_ = nullptr;
    void* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};

// The labels' look on one window: the font and the boxes in its pixels (SaverLabelsAt).
struct LabelStyle {
    HFONT font = nullptr; // none: no labels (no font could be made)
    SaverLabelPixels boxes;
    int indent = 0; // before the left-aligned captions, and the room beside any caption
};

// The labels at the given resolution and scale (SaverLabelScale: the preview shows the screen
// small); the caller deletes the font.
LabelStyle MakeLabelStyle(double dpi, double scale = 1.0);

// Every window of a run as one drawing surface: the same frame on each, each in the -1..1
// frame of its own size; Present draws the labels and shows the frame in every window.
class WindowSurfaces final : public DrawSurface {
public:
    struct Target {
        HWND window;
        Canvas* canvas;
        LabelStyle style;
    };
    void Add(Target t) { targets_.push_back(t); }
    void RemoveAll() { targets_.clear(); }
    // The window's labels in another style (its size changed); returns the style they had.
    LabelStyle Restyle(HWND window, const LabelStyle& style);
    void Clear() override;
    void SetPixel(float x, float y, Colour c) override;
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override;
    void DrawPoints(std::span<const PointItem> items) override;
    void DrawLines(std::span<const LineItem> items) override;
    void SetLabels(const std::string& frameCounter, const std::string& extent) override;
    void SetRate(const std::string& text) override;
    void Present() override;

private:
    std::vector<Target> targets_;
    std::wstring nummer_ = L"0", radius_ = L"0", rate_;
};

} // namespace orvel::win
