#pragma once
#include <cstdint>
#include <span>
#include <string>

namespace orvel {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// A colour as one 32-bit word 0xffRRGGBB, the pixel layout of the raster and of RGB32 images.
inline std::uint32_t PackColour(Colour c) {
    return 0xff000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}
inline Colour UnpackColour(std::uint32_t v) {
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
            static_cast<std::uint8_t>(v)};
}

struct PointItem {
    float x, y;
    std::uint32_t rgb; // PackColour
};

struct LineItem {
    float x1, y1, x2, y2;
    std::uint32_t rgb; // PackColour
};

// What a frame draws on: the saver window in the program, a recorder in tests.
// Coordinates run from -1 to 1 across the surface in both directions, y downward.
class DrawSurface {
public:
    virtual ~DrawSurface() = default;
    virtual void Clear() = 0; // to the black background
    virtual void SetPixel(float x, float y, Colour c) = 0;
    virtual void DrawLine(float x1, float y1, float x2, float y2, Colour c) = 0;
    virtual void SetLabels(const std::string& frameCounter, const std::string& extent) = 0;
    virtual void Present() {} // the frame is complete
    // The frame rate as a host asked for it (-fps), shown in the bottom-left corner; the
    // empty text shows nothing.
    virtual void SetRate(const std::string& text) { (void)text; }

    // Batches in drawing order, so a fast surface pays one call per batch. The defaults draw
    // one item at a time through SetPixel and DrawLine.
    virtual void DrawPoints(std::span<const PointItem> items) {
        for (const PointItem& p : items) SetPixel(p.x, p.y, UnpackColour(p.rgb));
    }
    virtual void DrawLines(std::span<const LineItem> items) {
        for (const LineItem& l : items) DrawLine(l.x1, l.y1, l.x2, l.y2, UnpackColour(l.rgb));
    }
};

} // namespace orvel
