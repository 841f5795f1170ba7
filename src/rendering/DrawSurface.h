#pragma once
#include <cstdint>
#include <string>

namespace orvel {

struct Colour {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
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
};

} // namespace orvel
