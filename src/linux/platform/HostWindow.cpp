#include "platform/HostWindow.h"

#include "platform/Labels.h"
#include "platform/SignalStop.h"
#include "rendering/Raster.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status, KeyPress, ...) would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvel {

namespace {

// How long a display may take to answer a new connection.
constexpr std::chrono::seconds kAnswerLimit{10};

// One colour channel of a TrueColor visual: where its bits sit and how many there are.
struct Channel {
    int shift = 0, bits = 0;
    explicit Channel(unsigned long mask) {
        if (!mask) return;
        shift = std::countr_zero(mask);
        bits = std::popcount(mask);
    }
    unsigned long Scale(std::uint32_t v8) const {
        const unsigned long top = (1UL << bits) - 1;
        return ((v8 * top + 127) / 255) << shift;
    }
};

// The one connection that every host window of the process is drawn over. Errors on it are
// answered here instead of ending the process (Xlib's default): a destroyed window only ends
// the drawing into it, and a lost server ends the run, which then saves. Errors of other
// connections go to the handler that was there before.
struct HostDisplay {
    Display* dpy = nullptr;
    bool lost = false;                          // the server went away: no Xlib call on it
    std::set<Window> gone;                      // destroyed windows
    std::map<Window, std::pair<int, int>> size; // the last size the server told of
    std::set<Window> exposed;                   // parts of these windows must be drawn anew
    int users = 0;
};
HostDisplay g_host;
XErrorHandler g_previousHandler = nullptr;

int OnXError(Display* d, XErrorEvent* e) {
    if (d == g_host.dpy) {
        if (e->error_code == BadWindow || e->error_code == BadDrawable)
            g_host.gone.insert(static_cast<Window>(e->resourceid));
        return 0;
    }
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

int OnXIOError(Display*) {
    g_host.lost = true;
    return 0;
}

void OnXIOErrorExit(Display*, void*) {
    // Returning (instead of Xlib's exit) leaves the connection dead but the process alive.
    g_host.lost = true;
}

// The connection, opened with a time limit: a server (or anything on its socket) that
// accepts and never answers would hold the first read for ever, where no signal ends it. The
// opening thread is left behind then; a stop signal ends the wait at once.
Display* OpenWithLimit(std::string& error) {
    auto opened = std::make_shared<std::promise<Display*>>();
    std::future<Display*> answer = opened->get_future();
    std::thread([opened] { opened->set_value(XOpenDisplay(nullptr)); }).detach();
    const auto until = std::chrono::steady_clock::now() + kAnswerLimit;
    while (answer.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        if (SignalStop::Received()) {
            error = "Beendet, bevor der X-Server antwortete.";
            return nullptr;
        }
        if (std::chrono::steady_clock::now() >= until) {
            error = "Der X-Server nimmt die Verbindung an, antwortet aber nicht (seit " +
                    std::to_string(kAnswerLimit.count()) + " s).";
            return nullptr;
        }
    }
    Display* dpy = answer.get();
    if (!dpy) error = "Keine Verbindung zum X-Server.";
    return dpy;
}

Display* UseHostDisplay(std::string& error) {
    if (!g_host.dpy) {
        g_host = HostDisplay{};
        g_host.dpy = OpenWithLimit(error);
        if (!g_host.dpy) return nullptr;
        g_previousHandler = XSetErrorHandler(OnXError);
        XSetIOErrorHandler(OnXIOError);
        XSetIOErrorExitHandler(g_host.dpy, OnXIOErrorExit, nullptr);
    }
    ++g_host.users;
    return g_host.dpy;
}

void ReleaseHostDisplay() {
    if (--g_host.users > 0) return;
    // A dead connection is left alone: Xlib may not be called on it any more.
    if (!g_host.lost) XCloseDisplay(g_host.dpy);
    XSetErrorHandler(g_previousHandler);
    g_host = HostDisplay{};
}

// Every pending event of the connection, sorted to the window it is about.
void PumpHostDisplay() {
    if (g_host.lost) return;
    while (!g_host.lost && XPending(g_host.dpy) > 0) {
        XEvent ev;
        XNextEvent(g_host.dpy, &ev);
        if (ev.type == ConfigureNotify)
            g_host.size[ev.xconfigure.window] = {ev.xconfigure.width, ev.xconfigure.height};
        else if (ev.type == DestroyNotify)
            g_host.gone.insert(ev.xdestroywindow.window);
        else if (ev.type == Expose)
            g_host.exposed.insert(ev.xexpose.window);
    }
}

} // namespace

bool HostWindowSurface::BufferSizeAllowed(int width, int height) {
    return width <= kMaxSide && height <= kMaxSide &&
           static_cast<long long>(width) * height <= kMaxPixels;
}

bool HostWindowSurface::ConnectionLost() {
    return g_host.lost;
}

struct HostWindowSurface::Connection {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    bool direct = false; // the image's pixels are the back buffer's own
    QSize screen;        // of the window's screen: the labels shrink in a smaller window
    Channel red{0}, green{0}, blue{0};

    bool Usable() const { return !g_host.lost && !g_host.gone.count(window); }
    void DropImage() {
        if (!image) return;
        if (direct) image->data = nullptr; // the back buffer's pixels are not Xlib's to free
        XDestroyImage(image);              // client memory only: safe on a dead connection
        image = nullptr;
    }
    ~Connection() {
        if (!dpy) return;
        DropImage();
        if (!g_host.lost) {
            if (gc) XFreeGC(dpy, gc);
            // The window is the host's: only our interest in its events goes.
            if (window && !g_host.gone.count(window)) XSelectInput(dpy, window, NoEventMask);
            XSync(dpy, False);
        }
        g_host.gone.erase(window);
        g_host.size.erase(window);
        g_host.exposed.erase(window);
        ReleaseHostDisplay();
    }
};

std::unique_ptr<HostWindowSurface> HostWindowSurface::Open(unsigned long window, double dpi,
                                                           std::string& error) {
    auto x = std::make_unique<Connection>();
    x->dpy = UseHostDisplay(error);
    if (!x->dpy) return nullptr;

    if (window == 0) window = DefaultRootWindow(x->dpy);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    x->window = static_cast<Window>(window);
    g_host.gone.erase(x->window);
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(x->dpy, x->window, &attrs) || !x->Usable()) {
        error = std::string("Das Fenster ") + id + " gibt es nicht.";
        return nullptr;
    }
    if (attrs.c_class != InputOutput || !attrs.visual ||
        (attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor)) {
        error = std::string("In das Fenster ") + id + " kann nicht gezeichnet werden.";
        return nullptr;
    }
    if (!BufferSizeAllowed(attrs.width, attrs.height)) {
        error = std::string("Das Fenster ") + id + " ist mit " + std::to_string(attrs.width) +
                " × " + std::to_string(attrs.height) + " Bildpunkten zu groß (höchstens " +
                std::to_string(kMaxSide) + " je Seite und " + std::to_string(kMaxPixels) +
                " Bildpunkte).";
        return nullptr;
    }
    x->visual = attrs.visual;
    x->depth = attrs.depth;
    if (attrs.screen) x->screen = QSize(WidthOfScreen(attrs.screen), HeightOfScreen(attrs.screen));
    x->red = Channel(attrs.visual->red_mask);
    x->green = Channel(attrs.visual->green_mask);
    x->blue = Channel(attrs.visual->blue_mask);
    x->direct = attrs.visual->red_mask == 0xff0000 && attrs.visual->green_mask == 0xff00 &&
                attrs.visual->blue_mask == 0xff && (attrs.depth == 24 || attrs.depth == 32);
    // Size changes, destruction and uncovered parts of the host's window; no input is asked
    // for.
    XSelectInput(x->dpy, x->window, StructureNotifyMask | ExposureMask);
    x->gc = XCreateGC(x->dpy, x->window, 0, nullptr);
    XSync(x->dpy, False);
    if (!x->Usable()) {
        error = std::string("Das Fenster ") + id + " gibt es nicht.";
        return nullptr;
    }
    std::unique_ptr<HostWindowSurface> s(new HostWindowSurface(std::move(x), dpi));
    s->Resize(attrs.width, attrs.height);
    return s;
}

HostWindowSurface::HostWindowSurface(std::unique_ptr<Connection> x, double dpi)
    : x_(std::move(x)), dpi_(dpi > 0 ? dpi : 96.0) {}

HostWindowSurface::~HostWindowSurface() = default;

bool HostWindowSurface::HostGone() const {
    return !x_->Usable() || tooLarge_;
}

unsigned long HostWindowSurface::WindowId() const {
    return x_->window;
}

void HostWindowSurface::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    x_->DropImage();
    if (!BufferSizeAllowed(width, height)) {
        // The window grew past what a back buffer may take: the drawing into it ends.
        tooLarge_ = true;
        buffer_ = QImage();
        return;
    }
    buffer_ = QImage(width, height, QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi_ / 0.0254 + 0.5);
    buffer_.setDotsPerMeterX(dpm);
    buffer_.setDotsPerMeterY(dpm);
    buffer_.fill(Qt::black);
    cellsX_ = (width + kCell - 1) / kCell;
    cellsY_ = (height + kCell - 1) / kCell;
    drawn_.assign(static_cast<std::size_t>(cellsX_) * static_cast<std::size_t>(cellsY_), 0);
    sendAll_ = true;
    const auto w = static_cast<unsigned>(width), h = static_cast<unsigned>(height);
    if (x_->direct) {
        x_->image = XCreateImage(x_->dpy, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(buffer_.bits()), w, h, 32,
                                 static_cast<int>(buffer_.bytesPerLine()));
        if (x_->image && x_->image->bits_per_pixel == 32) {
            // RGB32 words in the machine's byte order; Xlib swaps if the server's differs.
            x_->image->byte_order =
                std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
            return;
        }
        x_->DropImage(); // a server that packs depth 24 into 3 bytes: convert instead
        x_->direct = false;
    }
    x_->image = XCreateImage(x_->dpy, x_->visual, static_cast<unsigned>(x_->depth), ZPixmap, 0,
                             nullptr, w, h, 32, 0);
    if (x_->image) {
        x_->image->data = static_cast<char*>(
            std::malloc(static_cast<std::size_t>(x_->image->bytes_per_line) * h));
        if (!x_->image->data) x_->DropImage();
    }
}

void HostWindowSurface::FollowHost() {
    PumpHostDisplay();
    if (HostGone()) return;
    if (g_host.exposed.erase(x_->window)) sendAll_ = true;
    const auto it = g_host.size.find(x_->window);
    if (it == g_host.size.end()) return;
    const auto [width, height] = it->second;
    if (width != buffer_.width() || height != buffer_.height()) Resize(width, height);
}

void HostWindowSurface::Clear() {
    FollowHost();
    if (buffer_.isNull()) return;
    // Only the cells drawn since the last clear hold anything but black. They stay marked
    // until they have been sent.
    const Raster r = RasterOf(buffer_);
    for (int cy = 0; cy < cellsY_; ++cy)
        for (int cx = 0; cx < cellsX_; ++cx) {
            std::uint8_t& d = drawn_[static_cast<std::size_t>(cy) * cellsX_ + cx];
            if (!(d & 1)) continue;
            d = 2;
            const int x0 = cx * kCell, y0 = cy * kCell;
            const int x1 = std::min(x0 + kCell, r.width), y1 = std::min(y0 + kCell, r.height);
            for (int y = y0; y < y1; ++y)
                std::fill(r.pixels + y * r.stride + x0, r.pixels + y * r.stride + x1, 0xff000000u);
        }
}

void HostWindowSurface::MarkPixels(double x0, double y0, double x1, double y1) {
    // A margin of two pixels covers the rounding of the raster's own arithmetic.
    const double w = buffer_.width(), h = buffer_.height();
    const double left = std::clamp(std::min(x0, x1) - 2, 0.0, w - 1);
    const double right = std::clamp(std::max(x0, x1) + 2, 0.0, w - 1);
    const double top = std::clamp(std::min(y0, y1) - 2, 0.0, h - 1);
    const double bottom = std::clamp(std::max(y0, y1) + 2, 0.0, h - 1);
    const int cx0 = static_cast<int>(left) / kCell, cx1 = static_cast<int>(right) / kCell;
    const int cy0 = static_cast<int>(top) / kCell, cy1 = static_cast<int>(bottom) / kCell;
    for (int cy = cy0; cy <= cy1; ++cy)
        for (int cx = cx0; cx <= cx1; ++cx)
            drawn_[static_cast<std::size_t>(cy) * cellsX_ + cx] |= 1;
}

void HostWindowSurface::MarkLine(float x1, float y1, float x2, float y2) {
    const double hw = buffer_.width() * 0.5, hh = buffer_.height() * 0.5;
    const double ax = (double(x1) + 1) * hw, ay = (double(y1) + 1) * hh;
    const double bx = (double(x2) + 1) * hw, by = (double(y2) + 1) * hh;
    if (!std::isfinite(ax) || !std::isfinite(ay) || !std::isfinite(bx) || !std::isfinite(by))
        return; // the raster draws nothing
    // Near the window, the cells along the line, piece by piece; far out, the whole box that
    // its ends span (within the window), which holds every pixel it can have.
    const double reach = 4 * (hw + hh);
    auto near = [&](double v, double half) { return v > -reach && v < 2 * half + reach; };
    if (!(near(ax, hw) && near(bx, hw) && near(ay, hh) && near(by, hh))) {
        MarkPixels(ax, ay, bx, by);
        return;
    }
    const double length = std::max(std::abs(bx - ax), std::abs(by - ay));
    const int pieces = std::max(1, static_cast<int>(std::ceil(length / (kCell / 2))));
    for (int i = 0; i < pieces; ++i) {
        const double t0 = double(i) / pieces, t1 = double(i + 1) / pieces;
        MarkPixels(ax + (bx - ax) * t0, ay + (by - ay) * t0, ax + (bx - ax) * t1,
                   ay + (by - ay) * t1);
    }
}

void HostWindowSurface::SetPixel(float x, float y, Colour c) {
    if (buffer_.isNull()) return;
    ImageSurface::SetPixel(x, y, c);
    const double px = (double(x) + 1) * buffer_.width() * 0.5;
    const double py = (double(y) + 1) * buffer_.height() * 0.5;
    if (px >= 0 && px <= buffer_.width() && py >= 0 && py <= buffer_.height())
        MarkPixels(px, py, px, py);
}

void HostWindowSurface::DrawLine(float x1, float y1, float x2, float y2, Colour c) {
    if (buffer_.isNull()) return;
    ImageSurface::DrawLine(x1, y1, x2, y2, c);
    MarkLine(x1, y1, x2, y2);
}

void HostWindowSurface::DrawPoints(std::span<const PointItem> items) {
    if (buffer_.isNull()) return;
    ImageSurface::DrawPoints(items);
    const double hw = buffer_.width() * 0.5, hh = buffer_.height() * 0.5;
    for (const PointItem& p : items) {
        const double px = (double(p.x) + 1) * hw, py = (double(p.y) + 1) * hh;
        if (px >= 0 && px <= 2 * hw && py >= 0 && py <= 2 * hh) MarkPixels(px, py, px, py);
    }
}

void HostWindowSurface::DrawLines(std::span<const LineItem> items) {
    if (buffer_.isNull()) return;
    ImageSurface::DrawLines(items);
    for (const LineItem& l : items) MarkLine(l.x1, l.y1, l.x2, l.y2);
}

void HostWindowSurface::SetLabels(const std::string& frameCounter, const std::string& extent) {
    nummer_ = QString::fromStdString(frameCounter);
    radius_ = QString::fromStdString(extent);
}

void HostWindowSurface::SetRate(const std::string& text) {
    rate_ = QString::fromStdString(text);
}

void HostWindowSurface::Present() {
    if (HostGone() || !x_->image) return;
    {
        // Over the frame, as the saver window's labels lie over its drawing.
        QPainter p(&buffer_);
        const double scale = SaverLabelScale(buffer_.width(), buffer_.height(), x_->screen.width(),
                                             x_->screen.height());
        const SaverLabelLayout labels = SaverLabelsAt(dpi_, dpi_, scale);
        const QFont font = SaverLabelFont(labels.points);
        p.setFont(font);
        p.setPen(Qt::white);
        const int indent = labels.indent;
        const QFontMetrics metrics(font, &buffer_);
        const QRect nummer = FitSaverLabel(ToRect(labels.boxes.nummer), metrics, nummer_, indent);
        const QRect radius = FitSaverLabel(ToRect(labels.boxes.radius), metrics, radius_, indent);
        // label BOX FLAGS TEXT: drawn, and its cells marked (the text may reach past its box).
        auto label = [&](const QRect& box, int flags, const QString& text) {
            QRect used;
            p.drawText(box, flags, text, &used);
            const QRect all = box.united(used);
            MarkPixels(all.left(), all.top(), all.right(), all.bottom());
        };
        label(nummer, Qt::AlignHCenter | Qt::AlignVCenter, nummer_);
        label(radius.adjusted(indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, radius_);
        if (!rate_.isEmpty())
            label(ToRect(RatePixelBox(labels.boxes, buffer_.height())).adjusted(indent, 0, 0, 0),
                  Qt::AlignLeft | Qt::AlignVCenter, rate_);
    }
    SendCells();
    // Wait until the server has drawn it, so that frames never pile up in its queue while
    // the run goes on computing.
    if (!g_host.lost) XSync(x_->dpy, False);
}

void HostWindowSurface::SendCells() {
    XImage* img = x_->image;
    if (x_->direct) img->data = reinterpret_cast<char*>(buffer_.bits());
    auto send = [&](int x, int y, int w, int h) {
        if (g_host.lost) return; // the server went away while the frame was sent
        if (!x_->direct)
            for (int yy = y; yy < y + h; ++yy) {
                const auto* row = reinterpret_cast<const std::uint32_t*>(buffer_.constScanLine(yy));
                for (int xx = x; xx < x + w; ++xx) {
                    const std::uint32_t v = row[xx];
                    XPutPixel(img, xx, yy,
                              x_->red.Scale((v >> 16) & 0xff) | x_->green.Scale((v >> 8) & 0xff) |
                                  x_->blue.Scale(v & 0xff));
                }
            }
        XPutImage(x_->dpy, x_->window, x_->gc, img, x, y, x, y, static_cast<unsigned>(w),
                  static_cast<unsigned>(h));
    };
    const int width = buffer_.width(), height = buffer_.height();
    if (sendAll_) {
        send(0, 0, width, height);
        sendAll_ = false;
    } else {
        for (int cy = 0; cy < cellsY_; ++cy) {
            const std::uint8_t* row = drawn_.data() + static_cast<std::size_t>(cy) * cellsX_;
            for (int cx = 0; cx < cellsX_;) {
                if (!row[cx]) {
                    ++cx;
                    continue;
                }
                const int first = cx;
                while (cx < cellsX_ && row[cx]) ++cx;
                const int x = first * kCell, y = cy * kCell;
                send(x, y, std::min(cx * kCell, width) - x, std::min(kCell, height - y));
            }
        }
    }
    // What was cleared has been sent; what is drawn now is cleared by the next frame.
    for (std::uint8_t& d : drawn_) d &= 1;
}

} // namespace orvel
