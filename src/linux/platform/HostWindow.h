#pragma once
#include "platform/ImageSurfaceQt.h"
#include "run/WindowId.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// Draws the saver into a window that belongs to someone else (a screen-saver daemon): a back
// buffer the size of that window, the two labels painted into it, shown with XPutImage over
// the process's one host connection (shared by every host window it draws into). It follows the
// window's size, takes no input and never changes or destroys the window.
// A frame of a hundred points changes a few hundred pixels of a window of a million: the
// buffer is kept in cells of 8 x 8 pixels, and a frame clears and sends only the cells that
// the last frame or this one drew into (the whole window after a size change or an exposure).
class HostWindowSurface : public ImageSurface {
public:
    // Null, with the reason in error, when the window does not exist or cannot be drawn into.
    // Window 0 is the display's root window.
    // dpi sizes the labels' font and boxes.
    static std::unique_ptr<HostWindowSurface> Open(unsigned long window, double dpi,
                                                   std::string& error);
    ~HostWindowSurface() override;
    HostWindowSurface(const HostWindowSurface&) = delete;
    HostWindowSurface& operator=(const HostWindowSurface&) = delete;

    void Clear() override; // also takes the window's new size, when it changed
    void SetPixel(float x, float y, Colour c) override;
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override;
    void DrawPoints(std::span<const PointItem> items) override;
    void DrawLines(std::span<const LineItem> items) override;
    void SetLabels(const std::string& frameCounter, const std::string& extent) override;
    void Present() override;
    void SetRate(const std::string& text) override;

    // The window was destroyed, grew too large for a back buffer, or the server went away:
    // nothing more can be shown.
    bool HostGone() const;
    unsigned long WindowId() const;
    // The X server went away (the connection is dead; the process goes on to save).
    static bool ConnectionLost();

    // The back buffer's bound: a window larger than this is refused, since its buffer (and
    // the image sent to the server) would take gigabytes.
    static constexpr int kMaxSide = 16384;
    static constexpr long long kMaxPixels = 40LL * 1000 * 1000;
    static bool BufferSizeAllowed(int width, int height);

private:
    struct Connection;
    explicit HostWindowSurface(std::unique_ptr<Connection> x, double dpi);
    void FollowHost();
    void Resize(int width, int height);
    // Marks the cells that hold the pixels of the rectangle, or of the line, in this frame.
    void MarkPixels(double x0, double y0, double x1, double y1);
    void MarkLine(float x1, float y1, float x2, float y2);
    void SendCells(); // the cells drawn now or in the last frame, as runs along each row

    static constexpr int kCell = 8;
    int cellsX_ = 0, cellsY_ = 0;
    std::vector<std::uint8_t> drawn_; // per cell: 1 drawn in this frame, 2 in the last one
    bool sendAll_ = true;

    std::unique_ptr<Connection> x_;
    double dpi_;
    bool tooLarge_ = false;
    QString nummer_ = QStringLiteral("0"), radius_ = QStringLiteral("0"), rate_;
};

} // namespace orvel
