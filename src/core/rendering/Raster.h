#pragma once
#include "rendering/DrawSurface.h"

#include <cstddef>
#include <cstdint>

namespace orvel {

// A view of a 32-bit pixel buffer, 0xffRRGGBB per pixel (the layout of an RGB32 image).
// stride is the distance between rows in pixels. Nothing here owns the pixels.
struct Raster {
    std::uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    std::ptrdiff_t stride = 0;
};

// Window units -1..1 in both directions map to the whole buffer: the point (x, y) is in the
// pixel ((x + 1) * width / 2, (y + 1) * height / 2), truncated. The right and bottom edges
// (x or y exactly 1) belong to the last column and row. Points outside, NaN and infinities
// draw nothing.
void RasterClear(const Raster& r, std::uint32_t value = 0xff000000u);
void RasterSetPixel(const Raster& r, float x, float y, std::uint32_t value);
// A one-pixel line including both end pixels, cut at the buffer's edge. A line with a
// non-finite end draws nothing; any finite ends, however far out, are cut before a single
// pixel is stepped, so the work is bounded by the buffer's size.
void RasterDrawLine(const Raster& r, float x1, float y1, float x2, float y2, std::uint32_t value);
void RasterDrawPoints(const Raster& r, std::span<const PointItem> items);
void RasterDrawLines(const Raster& r, std::span<const LineItem> items);

// A drawing surface over a raster; the labels are not drawn.
class RasterSurface : public DrawSurface {
public:
    explicit RasterSurface(Raster r) : r_(r) {}
    void Clear() override { RasterClear(r_); }
    void SetPixel(float x, float y, Colour c) override { RasterSetPixel(r_, x, y, PackColour(c)); }
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override {
        RasterDrawLine(r_, x1, y1, x2, y2, PackColour(c));
    }
    void SetLabels(const std::string&, const std::string&) override {}
    void DrawPoints(std::span<const PointItem> items) override { RasterDrawPoints(r_, items); }
    void DrawLines(std::span<const LineItem> items) override { RasterDrawLines(r_, items); }

private:
    Raster r_;
};

} // namespace orvel
