#include "saver/RunMode.h"

#include "platform/HostWindow.h"
#include "platform/SignalStop.h"
#include "run/SaverRun.h"
#include "saver/ScreenSet.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

namespace orvel {
namespace {

// The Qt side of a run: one pass over the window events between frames, and warnings as a
// message box on the saver's own screens or on standard error where nobody can answer a box
// (stopped by a signal, or drawing for a screen-saver daemon, which logs it).
class QtRunHost final : public RunHost {
public:
    QtRunHost(Services& services, DrawSurface& surface, bool boxes, std::function<void()> hide,
              std::function<bool()> hostGone, const RunRequest& request)
        : services_(services), surface_(surface), boxes_(boxes), hide_(std::move(hide)),
          hostGone_(std::move(hostGone)), delay_(request.delayMicroseconds), fps_(request.fps) {}

    DrawSurface& Surface() override { return surface_; }
    void PumpEvents() override {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (delay_ > 0) Pause();
        if (fps_) CountFrame();
    }
    // A signal, or the daemon destroyed its window: the run is over, like a stop.
    bool Ended() override { return SignalStop::Received() || (hostGone_ && hostGone_()); }
    void Tell(const std::string& text) override {
        if (boxes_ && !SignalStop::Received()) {
            if (hide_) hide_(); // before a box: the saver's windows go
            services_.messages.Warn(text);
        } else {
            std::fprintf(stderr, "OrvelBS: %s\n", text.c_str());
        }
    }

private:
    // The pause between frames. A signal cuts it short (it interrupts the sleep; the slices
    // bound the wait when it came just before).
    void Pause() const {
        using namespace std::chrono;
        const auto until = steady_clock::now() + microseconds(delay_);
        while (!SignalStop::Received()) {
            const auto left = until - steady_clock::now();
            if (left <= steady_clock::duration::zero()) break;
            std::this_thread::sleep_for(std::min<steady_clock::duration>(left, milliseconds(50)));
        }
    }

    // Frames per second over the last second or so, shown from the next frame on.
    void CountFrame() {
        using namespace std::chrono;
        const auto now = steady_clock::now();
        if (frames_++ == 0) since_ = now;
        const double seconds = duration<double>(now - since_).count();
        if (seconds < 1) return;
        const double rate = std::round(static_cast<double>(frames_ - 1) / seconds * 10) / 10;
        surface_.SetRate(NumberToText(rate, services_.locale) + " Bilder/s");
        frames_ = 1;
        since_ = now;
    }

    Services& services_;
    DrawSurface& surface_;
    bool boxes_;
    std::function<void()> hide_;
    std::function<bool()> hostGone_;
    long delay_;
    bool fps_;
    long frames_ = 0;
    std::chrono::steady_clock::time_point since_;
};

int RunFrames(ModSCR& m, Services& services, QtRunHost host) {
    SaverRun run(
        m, InitContext{services.settings, services.locale, services.paths.RunDefaultDataFile(),
                       [&](const std::string& p) { return services.files.FileExists(p); }});
    return RunUntilStopped(run, host);
}

// Drawing into the window a screen-saver daemon made: no input, no password (the daemon
// locks the screen), the stop comes as a signal.
int RunInHostWindow(ModSCR& m, Services& services, const RunRequest& request) {
    std::string error = request.badWindow;
    std::unique_ptr<HostWindowSurface> host;
    if (error.empty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        host = HostWindowSurface::Open(request.window, screen ? screen->logicalDotsPerInch() : 96.0,
                                       error);
    }
    if (!host) {
        std::fprintf(stderr, "OrvelBS: %s: %s\n", request.windowSource.c_str(), error.c_str());
        return 1;
    }
    HostWindowSurface* h = host.get();
    const std::string& source = request.windowSource;
    auto gone = [h, &source] {
        if (!h->HostGone()) return false;
        // The run ends as after a stop and saves; the daemon's log says why.
        if (HostWindowSurface::ConnectionLost())
            std::fprintf(stderr, "OrvelBS: Die Verbindung zum X-Server ist abgebrochen.\n");
        else if (h->Buffer().isNull())
            std::fprintf(stderr, "OrvelBS: %s: Das Fenster ist zu groß geworden.\n",
                         source.c_str());
        return true;
    };
    return RunFrames(m, services, QtRunHost(services, *host, false, {}, gone, request));
}

} // namespace

int RunSaver(ModSCR& m, Services& services, const RunRequest& request) {
    SignalStop stopOnSignal([&] {
        m.Running = false;
        // A modal dialog (the unlock question) holds the event loop: close it so the run can end.
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });

    if (request.hostWindow) return RunInHostWindow(m, services, request);

    ScreenSet screens(m, services);
    screens.Show();
    return RunFrames(m, services,
                     QtRunHost(
                         services, screens, true, [&] { screens.Hide(); }, {}, request));
}

} // namespace orvel
