#pragma once
#include "rendering/DrawSurface.h"
#include "rendering/Raster.h"

#include <QImage>

class QWidget;

namespace orvel {

// The device pixels of an RGB32 image as a raster (its rows are whole 32-bit words).
Raster RasterOf(QImage& img);

// Gives img the widget's size in device pixels (a new image is black); true when it changed.
bool FitToDevicePixels(QImage& img, const QWidget& widget);
// The paint event of a window that shows a back buffer: copy it, or black while there is none.
void PaintBackBuffer(QWidget& widget, const QImage& img);

// A drawing surface over a back buffer image; whoever owns it sizes and presents the buffer.
class ImageSurface : public DrawSurface {
public:
    void Clear() override;
    void SetPixel(float x, float y, Colour c) override;
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override;
    void DrawPoints(std::span<const PointItem> items) override;
    void DrawLines(std::span<const LineItem> items) override;

    QImage& Buffer() { return buffer_; }
    const QImage& Buffer() const { return buffer_; }

protected:
    QImage buffer_;
};

} // namespace orvel
