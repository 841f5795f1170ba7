#include "saver/RunMode.h"

#include "platform/Handoff.h"
#include "platform/HostWindow.h"
#include "platform/SignalStop.h"
#include "run/SaverRun.h"
#include "saver/ScreenSet.h"
#include "state/MessageText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <sys/un.h>
#include <thread>
#include <utility>
#include <vector>
#include <xcb/xcb.h>

namespace orvel {
namespace {

// The Qt side of a run: one pass over the window events between frames, and warnings as a
// message box on the saver's own screens or on standard error where nobody can answer a box
// (stopped by a signal, or drawing for a screen-saver daemon, which logs it).
class QtRunHost final : public RunHost {
public:
    QtRunHost(Services& services, DrawSurface& surface, bool boxes, std::function<void()> hide,
              std::function<bool()> hostGone, const RunRequest& request,
              std::function<void()> show = {})
        : services_(services), surface_(surface), boxes_(boxes), hide_(std::move(hide)),
          show_(std::move(show)), hostGone_(std::move(hostGone)), delay_(request.delayMicroseconds),
          fps_(request.fps) {}

    bool Started() override {
        if (show_) show_();
        return true;
    }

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
    std::function<void()> show_;
    std::function<bool()> hostGone_;
    long delay_;
    bool fps_;
    long frames_ = 0;
    std::chrono::steady_clock::time_point since_;
};

// Qt ends the process with exit() when its connection to the X server breaks, from inside the
// event pass. The run's table is in memory and its save needs no server: while a run is on,
// the exit saves it first and ends as a stop does. Qt's own English line is left out for the
// German one.
SaverRun* g_liveRun = nullptr;

bool QtDisplayLost() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 && x11->connection() && xcb_connection_has_error(x11->connection());
}

void SaveOnExit() {
    SaverRun* run = std::exchange(g_liveRun, nullptr);
    if (!run) return;
    if (QtDisplayLost())
        std::fprintf(stderr, "OrvelBS: Die Verbindung zum X-Server ist abgebrochen.\n");
    const bool saved = run->Finish();
    if (!saved) std::fprintf(stderr, "OrvelBS: %s\n", run->Message().c_str());
    std::fflush(stderr);
    std::_Exit(saved ? 0 : 1);
}

QtMessageHandler g_qtMessages = nullptr;

void FilterQtMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_liveRun && text.startsWith(QLatin1String("The X11 connection broke"))) return;
    if (g_qtMessages) g_qtMessages(type, context, text);
}

class LiveRun {
public:
    explicit LiveRun(SaverRun& run) {
        static const bool registered = [] {
            std::atexit(SaveOnExit);
            g_qtMessages = qInstallMessageHandler(FilterQtMessages);
            return true;
        }();
        (void)registered;
        g_liveRun = &run;
    }
    ~LiveRun() { g_liveRun = nullptr; }
    LiveRun(const LiveRun&) = delete;
    LiveRun& operator=(const LiveRun&) = delete;
};

int RunFrames(ModSCR& m, Services& services, QtRunHost host, Saving saving = Saving::Save) {
    SaverRun run(m, RunContext(services, saving));
    if (saving == Saving::DoNotSave) return RunUntilStopped(run, host, saving);
    LiveRun live(run);
    return RunUntilStopped(run, host);
}

// Every window a run draws into where hosts show it: the owner's own first, then those that
// later copies handed over. All show the same frame, each in the -1..1 frame of its own size.
class HostWindowSet final : public DrawSurface {
public:
    HostWindowSet(std::unique_ptr<HostWindowSurface> own, double dpi) : dpi_(dpi) {
        windows_.push_back({0, std::move(own)});
    }
    HostWindowSurface& Own() { return *windows_.front().surface; }
    // A window handed twice is drawn into once (one buffer), and kept until both let it go.
    bool Add(unsigned long handed, std::string& error) {
        for (std::size_t i = 1; i < windows_.size(); ++i)
            if (windows_[i].handed == handed) {
                ++windows_[i].uses;
                return true;
            }
        auto s = HostWindowSurface::Open(handed, dpi_, error);
        if (!s) return false;
        windows_.push_back({handed, std::move(s)});
        return true;
    }
    void Remove(unsigned long handed) {
        for (std::size_t i = 1; i < windows_.size(); ++i)
            if (windows_[i].handed == handed) {
                if (--windows_[i].uses == 0)
                    windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }

    void Clear() override {
        for (auto& w : windows_) w.surface->Clear();
        // A handed window that its host destroyed (or made too large) is dropped; the copy
        // that handed it learns nothing and waits for its signal.
        for (std::size_t i = windows_.size(); i-- > 1;)
            if (windows_[i].surface->HostGone())
                windows_.erase(windows_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    void SetPixel(float x, float y, Colour c) override {
        for (auto& w : windows_) w.surface->SetPixel(x, y, c);
    }
    void DrawLine(float x1, float y1, float x2, float y2, Colour c) override {
        for (auto& w : windows_) w.surface->DrawLine(x1, y1, x2, y2, c);
    }
    void DrawPoints(std::span<const PointItem> items) override {
        for (auto& w : windows_) w.surface->DrawPoints(items);
    }
    void DrawLines(std::span<const LineItem> items) override {
        for (auto& w : windows_) w.surface->DrawLines(items);
    }
    void SetLabels(const std::string& frameCounter, const std::string& extent) override {
        for (auto& w : windows_) w.surface->SetLabels(frameCounter, extent);
    }
    void SetRate(const std::string& text) override {
        for (auto& w : windows_) w.surface->SetRate(text);
    }
    void Present() override {
        for (auto& w : windows_) w.surface->Present();
    }

private:
    struct Entry {
        unsigned long handed; // the id as the copy gave it (0: the root window)
        std::unique_ptr<HostWindowSurface> surface;
        int uses = 1;
    };
    double dpi_;
    std::vector<Entry> windows_;
};

// The copy that holds the lock: draws into its own window and into every window that later
// copies hand it over the socket, and alone saves. Without a socket path (Saving::DoNotSave:
// another copy owns the object file) it draws into its own window only and writes nothing.
int RunAsOwner(ModSCR& m, Services& services, const RunRequest& request,
               const std::string& socketPath, Saving saving = Saving::Save,
               const std::function<bool()>& endEarly = {}) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    std::string error;
    std::unique_ptr<HostWindowSurface> own = HostWindowSurface::Open(request.window, dpi, error);
    if (!own && SignalStop::Received()) return 0; // stopped while the server did not answer
    if (!own) {
        std::fprintf(stderr, "OrvelBS: %s: %s\n", request.windowSource.c_str(), error.c_str());
        return 1;
    }
    HostWindowSet windows(std::move(own), dpi);
    HandoffServer server(
        socketPath, [&](unsigned long id, std::string& why) { return windows.Add(id, why); },
        [&](unsigned long id) { windows.Remove(id); });
    if (!socketPath.empty() && !server.Listen(error))
        std::fprintf(stderr, "OrvelBS: %s: %s (weitere Kopien zeichnen nicht)\n",
                     socketPath.c_str(), error.c_str());

    HostWindowSurface& h = windows.Own();
    const std::string& source = request.windowSource;
    auto gone = [&h, &source, &endEarly] {
        if (endEarly && endEarly()) return true;
        if (!h.HostGone()) return false;
        // The run ends as after a stop and saves; the daemon's log says why.
        if (HostWindowSurface::ConnectionLost())
            std::fprintf(stderr, "OrvelBS: Die Verbindung zum X-Server ist abgebrochen.\n");
        else if (h.Buffer().isNull())
            std::fprintf(stderr, "OrvelBS: %s: Das Fenster ist zu groß geworden.\n",
                         source.c_str());
        return true;
    };
    return RunFrames(m, services, QtRunHost(services, windows, false, {}, gone, request), saving);
}

// A host's window that no owner draws into (the lock is held by a dialog, or by a copy that
// takes no windows or cannot reach this one): it is drawn all the same, from the saved cloud,
// and nothing is written. A host restarts a copy that ends, so ending is never the answer.
// Once the lock is free (the dialog closed, the other copy ended) this copy takes it: the run
// without saving ends, tookLock is set, and the caller goes on as the owner, with the cloud
// as saved then.
int RunOnItsOwn(ModSCR& m, Services& services, const RunRequest& request, const std::string& why,
                SingleInstance& instance, bool& tookLock) {
    std::fprintf(stderr, "OrvelBS: %s Diese Kopie zeichnet, ohne die Wolke zu speichern.\n",
                 why.c_str());
    tookLock = false;
    auto next = std::chrono::steady_clock::now();
    auto lockFree = [&] {
        const auto now = std::chrono::steady_clock::now();
        if (now < next) return false;
        next = now + std::chrono::milliseconds(250);
        tookLock = instance.TryAcquire() == SingleInstance::Result::Acquired;
        return tookLock;
    };
    const int status = RunAsOwner(m, services, request, std::string(), Saving::DoNotSave, lockFree);
    if (tookLock)
        std::fprintf(stderr, "OrvelBS: Die Sperre ist frei; diese Kopie übernimmt die Wolke und "
                             "speichert sie.\n");
    return status;
}

// Drawing into the window a screen-saver daemon made: no input, no password (the daemon
// locks the screen), the stop comes as a signal. A copy that finds the lock held hands its
// window to the copy that holds it and waits for its signal; when that copy ends first, this
// one takes the lock over (once the other has saved) and goes on with the saved cloud. With
// nobody to hand the window to, it draws on its own without saving: at once when the holder
// is a dialog or the saver on its own windows, or when the owner refuses the window (another
// X server); after 5 s when the holder, an owner, does not free the lock (it may be saving).
int RunInHostWindow(ModSCR& m, Services& services, const RunRequest& request,
                    SingleInstance& instance, bool haveLock) {
    if (!request.badWindow.empty()) {
        std::fprintf(stderr, "OrvelBS: %s: %s\n", request.windowSource.c_str(),
                     request.badWindow.c_str());
        return 1;
    }
    const std::string socketPath = HandoffSocketPath(instance.Folder());
    const char* display = std::getenv("DISPLAY");
    // Where no socket can be made (its path would be too long), no owner can take the window:
    // that is what this copy says, not that the lock is held.
    if (!haveLock && socketPath.empty()) {
        const std::string why =
            "Der Pfad des Sockets \"" + ShortenForMessage(instance.Folder() + "/OrvelBS.sock") +
            "\" ist zu lang (höchstens " + std::to_string(sizeof(sockaddr_un{}.sun_path) - 1) +
            " Bytes); das Fenster lässt sich nicht übergeben.";
        bool tookLock = false;
        const int status = RunOnItsOwn(m, services, request, why, instance, tookLock);
        if (!tookLock) return status;
        haveLock = true;
    }
    for (;;) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        HandoffClient client;
        bool handed = false;
        // Draws on its own for why; true when the lock came free meanwhile and is this copy's.
        int status = 0;
        auto onItsOwn = [&](const std::string& why) {
            bool tookLock = false;
            status = RunOnItsOwn(m, services, request, why, instance, tookLock);
            if (tookLock) haveLock = true;
            return tookLock;
        };
        while (!haveLock && !handed) {
            if (SignalStop::Received()) return 0;
            std::string why;
            switch (client.Hand(socketPath, display ? display : "", request.window, why)) {
            case HandoffClient::Result::Handed:
                handed = true;
                continue;
            case HandoffClient::Result::Refused:
                std::fprintf(stderr, "OrvelBS: %s: %s\n", request.windowSource.c_str(),
                             why.c_str());
                if (onItsOwn("Der erste OrvelBS nimmt dieses Fenster nicht an.")) continue;
                return status;
            case HandoffClient::Result::Stopped:
                return 0;
            case HandoffClient::Result::NoOwner:
                break;
            }
            if (!instance.HolderIsOrvelBS()) {
                if (onItsOwn(instance.HolderText())) continue;
                return status;
            }
            switch (instance.HolderRole()) {
            case SingleInstance::Role::Dialog:
                if (onItsOwn("Ein Dialog von OrvelBS ist offen und hält die Sperre.")) continue;
                return status;
            case SingleInstance::Role::Screens:
                if (onItsOwn("Ein OrvelBS zeigt die Wolke schon auf eigenen Fenstern.")) continue;
                return status;
            case SingleInstance::Role::Host:
            case SingleInstance::Role::Unknown:
                break; // an owner that is ending (and saving), or one just starting
            }
            if (std::chrono::steady_clock::now() >= until) {
                if (onItsOwn("Ein anderer OrvelBS hält die Sperre seit 5 s und nimmt kein "
                             "Fenster an."))
                    continue;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            switch (instance.TryAcquire()) {
            case SingleInstance::Result::Acquired:
                haveLock = true;
                break;
            case SingleInstance::Result::Failed:
                std::fprintf(stderr, "OrvelBS: %s\n", instance.Failure().c_str());
                return 1;
            case SingleInstance::Result::Held:
                break;
            }
        }
        if (haveLock) {
            instance.SetRole(SingleInstance::Role::Host);
            return RunAsOwner(m, services, request, socketPath);
        }
        if (client.WaitWhileOwnerRuns()) {
            client.Release(); // signalled: the window goes back to its host, nothing is saved
            return 0;
        }
        // The owner ended; its lock comes free once it has saved.
    }
}

// The end of a run: the table is saved (or was not to be), so the process ends at once.
// Taking Qt down (its connection to the display, its threads, the windows one by one) and
// joining the frame step's workers would keep the lock from the next copy for nothing: the
// windows, the display connection, the grabs and the lock all go with the process.
[[noreturn]] void EndRun(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace

void RunSaver(ModSCR& m, Services& services, const RunRequest& request, SingleInstance& instance,
              bool haveLock) {
    SignalStop stopOnSignal([&] {
        m.Running = false;
        // A modal dialog (the unlock question) holds the event loop: close it so the run can end.
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });

    if (request.hostWindow) EndRun(RunInHostWindow(m, services, request, instance, haveLock));

    // The windows show once the run has started: a run that cannot start says why first.
    ScreenSet screens(m, services);
    EndRun(RunFrames(m, services,
                     QtRunHost(
                         services, screens, true, [&] { screens.Hide(); }, {}, request,
                         [&] { screens.Show(); })));
}

} // namespace orvel
