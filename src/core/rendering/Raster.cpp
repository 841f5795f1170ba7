#include "rendering/Raster.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace orvel {
namespace {

// Pixel coordinate of a window coordinate along an axis of n pixels, in doubles so that
// even the largest float stays finite.
inline double ToPixel(float v, double half) {
    return (static_cast<double>(v) + 1) * half;
}

// The pixel index of an in-range coordinate c (0 <= c <= n); n itself is the last pixel.
inline int PixelIndex(double c, int n) {
    const int i = static_cast<int>(c);
    return i < n ? i : n - 1;
}

inline void Put(const Raster& r, int x, int y, std::uint32_t value) {
    r.pixels[static_cast<std::ptrdiff_t>(y) * r.stride + x] = value;
}

// Cuts the segment a-b to the box [0, w] x [0, h] (Cohen-Sutherland). False when nothing of
// it is inside. All inputs are finite. An end moved onto an edge gets that edge's coordinate
// exactly, and the other coordinate is interpolated from both ends, so a line between far
// ends (up to the largest floats) still crosses the box where it should.
bool ClipToBox(double& ax, double& ay, double& bx, double& by, double w, double h) {
    enum : unsigned { Left = 1, Right = 2, Top = 4, Bottom = 8 };
    auto code = [&](double x, double y) {
        return (x < 0 ? Left : x > w ? Right : 0u) | (y < 0 ? Top : y > h ? Bottom : 0u);
    };
    unsigned ca = code(ax, ay), cb = code(bx, by);
    // Each round puts one end on an edge; rounding may need a few more, never many.
    for (int round = 0; round < 8 && (ca | cb); ++round) {
        if (ca & cb) return false; // wholly on the outer side of one edge
        const bool moveA = ca != 0;
        const unsigned c = moveA ? ca : cb;
        double x, y;
        if (c & (Left | Right)) {
            x = (c & Left) ? 0 : w;
            y = ay + (by - ay) * ((x - ax) / (bx - ax));
        } else {
            y = (c & Top) ? 0 : h;
            x = ax + (bx - ax) * ((y - ay) / (by - ay));
        }
        if (moveA) {
            ax = x;
            ay = y;
            ca = code(ax, ay);
        } else {
            bx = x;
            by = y;
            cb = code(bx, by);
        }
    }
    if (ca & cb) return false;
    // What rounding left a hair outside belongs to the edge.
    ax = std::clamp(ax, 0.0, w);
    bx = std::clamp(bx, 0.0, w);
    ay = std::clamp(ay, 0.0, h);
    by = std::clamp(by, 0.0, h);
    return true;
}

} // namespace

void RasterClear(const Raster& r, std::uint32_t value) {
    if (!r.pixels) return;
    for (int y = 0; y < r.height; ++y) {
        std::uint32_t* row = r.pixels + static_cast<std::ptrdiff_t>(y) * r.stride;
        std::fill(row, row + r.width, value);
    }
}

void RasterSetPixel(const Raster& r, float x, float y, std::uint32_t value) {
    const double px = ToPixel(x, r.width * 0.5), py = ToPixel(y, r.height * 0.5);
    // Written so that NaN fails too, before any conversion to int.
    if (!(px >= 0 && px <= r.width && py >= 0 && py <= r.height) || !r.pixels) return;
    if (r.width <= 0 || r.height <= 0) return;
    Put(r, PixelIndex(px, r.width), PixelIndex(py, r.height), value);
}

void RasterDrawLine(const Raster& r, float x1, float y1, float x2, float y2, std::uint32_t value) {
    if (!r.pixels || r.width <= 0 || r.height <= 0) return;
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2))
        return;
    const double hw = r.width * 0.5, hh = r.height * 0.5;
    double ax = ToPixel(x1, hw), ay = ToPixel(y1, hh), bx = ToPixel(x2, hw), by = ToPixel(y2, hh);
    if (!ClipToBox(ax, ay, bx, by, r.width, r.height)) return;

    int ix = PixelIndex(ax, r.width), iy = PixelIndex(ay, r.height);
    const int ex = PixelIndex(bx, r.width), ey = PixelIndex(by, r.height);
    // Bresenham between two pixels of the buffer: every pixel stepped lies between them.
    const int dx = std::abs(ex - ix), sx = ix < ex ? 1 : -1;
    const int dy = -std::abs(ey - iy), sy = iy < ey ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Put(r, ix, iy, value);
        if (ix == ex && iy == ey) break;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            ix += sx;
        }
        if (e2 <= dx) {
            err += dx;
            iy += sy;
        }
    }
}

void RasterDrawPoints(const Raster& r, std::span<const PointItem> items) {
    if (!r.pixels || r.width <= 0 || r.height <= 0) return;
    const double hw = r.width * 0.5, hh = r.height * 0.5;
    const double w = r.width, h = r.height;
    for (const PointItem& p : items) {
        const double px = ToPixel(p.x, hw), py = ToPixel(p.y, hh);
        if (!(px >= 0 && px <= w && py >= 0 && py <= h)) continue;
        Put(r, PixelIndex(px, r.width), PixelIndex(py, r.height), p.rgb);
    }
}

void RasterDrawLines(const Raster& r, std::span<const LineItem> items) {
    for (const LineItem& l : items) RasterDrawLine(r, l.x1, l.y1, l.x2, l.y2, l.rgb);
}

} // namespace orvel
