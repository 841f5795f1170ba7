#include "saver/RunMode.h"

#include "platform/HostWindow.h"
#include "platform/SignalStop.h"
#include "run/FrameStep.h"
#include "saver/ScreenSet.h"
#include "simulation/InitObjects.h"
#include "state/ObjectFile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace orvel {
namespace {

// How a run shows its warnings: a message box on the saver's own screens, standard error
// where nobody can answer a box (stopped by a signal, or drawing for a screen-saver daemon,
// which logs it).
struct RunOutput {
    DrawSurface& surface;
    bool boxes;                      // message boxes may be shown
    std::function<void()> hide;      // before a box: the saver's windows go
    std::function<bool()> hostEnded; // the surface cannot show anything any more
};

void Tell(Services& services, const RunOutput& out, const std::string& text) {
    if (out.boxes && !SignalStop::Received()) {
        if (out.hide) out.hide();
        services.messages.Warn(text);
    } else {
        std::fprintf(stderr, "OrvelBS: %s\n", text.c_str());
    }
}

// Fill the table, frames until Running is cleared, write the table back.
int RunFrames(ModSCR& m, Services& services, const RunOutput& out) {
    InitContext ctx{services.settings, services.locale, services.paths.RunDefaultDataFile(),
                    [&](const std::string& p) { return services.files.FileExists(p); }};
    const InitResult init = InitObjects(m, ctx);
    if (!init.ok) {
        Tell(services, out, init.message);
        return 1;
    }

    auto engine = MakeShippedPhysics();
    engine->Prepare(m);
    while (m.Running) {
        StepFrame(m, *engine, out.surface, services.locale);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (SignalStop::Received()) m.Running = false;
        // The daemon destroyed its window: the run is over, like a stop.
        if (out.hostEnded && out.hostEnded()) m.Running = false;
    }

    const SaveResult saved = SaveObjectFile(m.DataFilePath, m.Objects, m.ObjectCount);
    if (saved.status != FileStatus::Ok) {
        Tell(services, out, DescribeFileError(saved.status, saved.error, m.DataFilePath, true));
        return 1;
    }
    return 0;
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
    return RunFrames(m, services, {*host, false, {}, [h] { return h->HostGone(); }});
}

} // namespace

int RunSaver(ModSCR& m, Services& services, const RunRequest& request) {
    m.Running = true;
    SignalStop stopOnSignal([&] {
        m.Running = false;
        // A modal dialog (the unlock question) holds the event loop: close it so the run can end.
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });

    if (request.hostWindow) return RunInHostWindow(m, services, request);

    ScreenSet screens(m, services);
    screens.Show();
    return RunFrames(m, services, {screens, true, [&] { screens.Hide(); }, {}});
}

} // namespace orvel
