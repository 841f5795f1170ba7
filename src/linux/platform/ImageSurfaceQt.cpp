/*
 * Draws into a back buffer image by wrapping it in a fresh Raster for each call, so
 * FitToDevicePixels may replace the image between calls and PaintBackBuffer can show it.
 */
#include "platform/ImageSurfaceQt.h"

#include <QPainter>
#include <QWidget>
#include <cmath>

namespace orvel {

Raster RasterOf(QImage& img) {
    if (img.isNull()) return {};
    // bits() detaches a shared image first, so the raster points into img's own pixels; it dangles
    // once img is replaced.
    return {reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(),
            img.bytesPerLine() / 4};
}

bool FitToDevicePixels(QImage& img, const QWidget& widget) {
    const qreal dpr = widget.devicePixelRatioF();
    // Rounded, not truncated: 101 wide at a ratio of 1.5 is 151.5, so 152 pixels.
    const QSize px(static_cast<int>(std::lround(widget.width() * dpr)),
                   static_cast<int>(std::lround(widget.height() * dpr)));
    if (img.size() == px) return false;
    img = QImage(px, QImage::Format_RGB32);
    // With the ratio set, painting at (0, 0) maps image pixels one to one onto device pixels.
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::black);
    return true;
}

void PaintBackBuffer(QWidget& widget, const QImage& img) {
    QPainter p(&widget);
    if (img.isNull())
        p.fillRect(widget.rect(), Qt::black);
    else
        p.drawImage(QPoint(0, 0), img);
}

void ImageSurface::Clear() {
    RasterClear(RasterOf(buffer_));
}

void ImageSurface::SetPixel(float x, float y, Colour c) {
    RasterSetPixel(RasterOf(buffer_), x, y, PackColour(c));
}

void ImageSurface::DrawLine(float x1, float y1, float x2, float y2, Colour c) {
    RasterDrawLine(RasterOf(buffer_), x1, y1, x2, y2, PackColour(c));
}

void ImageSurface::DrawPoints(std::span<const PointItem> items) {
    RasterDrawPoints(RasterOf(buffer_), items);
}

void ImageSurface::DrawLines(std::span<const LineItem> items) {
    RasterDrawLines(RasterOf(buffer_), items);
}

} // namespace orvel
