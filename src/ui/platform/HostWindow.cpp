#include "platform/HostWindow.h"

#include "platform/Labels.h"
#include "rendering/Raster.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Xlib last: its macros (None, Bool, Status, KeyPress, ...) would break the Qt headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace orvel {

namespace {

// Errors on the host connection are answered here instead of ending the process (Xlib's
// default): a destroyed host window only ends the drawing. Errors of other connections go to
// the handler that was there before. One host connection exists at a time.
Display* g_hostDisplay = nullptr;
bool g_hostGone = false;
XErrorHandler g_previousHandler = nullptr;

int OnXError(Display* d, XErrorEvent* e) {
    if (d == g_hostDisplay) {
        if (e->error_code == BadWindow || e->error_code == BadDrawable) g_hostGone = true;
        return 0;
    }
    return g_previousHandler ? g_previousHandler(d, e) : 0;
}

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

} // namespace

struct HostWindowSurface::Connection {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    bool direct = false; // the image's pixels are the back buffer's own
    Channel red{0}, green{0}, blue{0};

    void DropImage() {
        if (!image) return;
        if (direct) image->data = nullptr; // the back buffer's pixels are not Xlib's to free
        XDestroyImage(image);
        image = nullptr;
    }
    ~Connection() {
        if (!dpy) return;
        DropImage();
        if (gc) XFreeGC(dpy, gc);
        // Only the connection is closed; the window is the host's.
        XCloseDisplay(dpy);
        XSetErrorHandler(g_previousHandler);
        g_hostDisplay = nullptr;
    }
};

std::unique_ptr<HostWindowSurface> HostWindowSurface::Open(unsigned long window, double dpi,
                                                           std::string& error) {
    auto x = std::make_unique<Connection>();
    x->dpy = XOpenDisplay(nullptr);
    if (!x->dpy) {
        error = "Keine Verbindung zum X-Server.";
        return nullptr;
    }
    g_hostDisplay = x->dpy;
    g_hostGone = false;
    g_previousHandler = XSetErrorHandler(OnXError);

    if (window == 0) window = DefaultRootWindow(x->dpy);
    char id[32];
    std::snprintf(id, sizeof id, "0x%lx", window);
    x->window = static_cast<Window>(window);
    XWindowAttributes attrs{};
    if (!XGetWindowAttributes(x->dpy, x->window, &attrs) || g_hostGone) {
        error = std::string("Das Fenster ") + id + " gibt es nicht.";
        return nullptr;
    }
    if (attrs.c_class != InputOutput || !attrs.visual ||
        (attrs.visual->c_class != TrueColor && attrs.visual->c_class != DirectColor)) {
        error = std::string("In das Fenster ") + id + " kann nicht gezeichnet werden.";
        return nullptr;
    }
    x->visual = attrs.visual;
    x->depth = attrs.depth;
    x->red = Channel(attrs.visual->red_mask);
    x->green = Channel(attrs.visual->green_mask);
    x->blue = Channel(attrs.visual->blue_mask);
    x->direct = attrs.visual->red_mask == 0xff0000 && attrs.visual->green_mask == 0xff00 &&
                attrs.visual->blue_mask == 0xff && (attrs.depth == 24 || attrs.depth == 32);
    // Size changes and destruction of the host's window; no input is asked for.
    XSelectInput(x->dpy, x->window, StructureNotifyMask);
    x->gc = XCreateGC(x->dpy, x->window, 0, nullptr);
    XSync(x->dpy, False);
    if (g_hostGone) {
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
    return g_hostGone;
}

void HostWindowSurface::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    x_->DropImage();
    buffer_ = QImage(width, height, QImage::Format_RGB32);
    const int dpm = static_cast<int>(dpi_ / 0.0254 + 0.5);
    buffer_.setDotsPerMeterX(dpm);
    buffer_.setDotsPerMeterY(dpm);
    buffer_.fill(Qt::black);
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
    int width = buffer_.width(), height = buffer_.height();
    while (!g_hostGone && XPending(x_->dpy) > 0) {
        XEvent ev;
        XNextEvent(x_->dpy, &ev);
        if (ev.type == ConfigureNotify && ev.xconfigure.window == x_->window) {
            width = ev.xconfigure.width;
            height = ev.xconfigure.height;
        } else if (ev.type == DestroyNotify && ev.xdestroywindow.window == x_->window) {
            g_hostGone = true;
        }
    }
    if (!g_hostGone && (width != buffer_.width() || height != buffer_.height()))
        Resize(width, height);
}

void HostWindowSurface::Clear() {
    FollowHost();
    ImageSurface::Clear();
}

void HostWindowSurface::SetLabels(const std::string& frameCounter, const std::string& extent) {
    nummer_ = QString::fromStdString(frameCounter);
    radius_ = QString::fromStdString(extent);
}

void HostWindowSurface::Present() {
    if (g_hostGone || !x_->image) return;
    {
        // Over the frame, as the saver window's labels lie over its drawing.
        QPainter p(&buffer_);
        p.setFont(SaverLabelFont());
        p.setPen(Qt::white);
        const SaverLabelBoxes boxes = SaverLabelGeometry(dpi_, dpi_);
        p.drawText(boxes.nummer, Qt::AlignHCenter | Qt::AlignVCenter, nummer_);
        p.drawText(boxes.radius, Qt::AlignLeft | Qt::AlignVCenter, radius_);
    }
    XImage* img = x_->image;
    if (x_->direct) {
        img->data = reinterpret_cast<char*>(buffer_.bits());
    } else {
        for (int y = 0; y < buffer_.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(buffer_.constScanLine(y));
            for (int x = 0; x < buffer_.width(); ++x) {
                const std::uint32_t v = row[x];
                XPutPixel(img, x, y,
                          x_->red.Scale((v >> 16) & 0xff) | x_->green.Scale((v >> 8) & 0xff) |
                              x_->blue.Scale(v & 0xff));
            }
        }
    }
    XPutImage(x_->dpy, x_->window, x_->gc, img, 0, 0, 0, 0, static_cast<unsigned>(img->width),
              static_cast<unsigned>(img->height));
    XFlush(x_->dpy);
}

} // namespace orvel
