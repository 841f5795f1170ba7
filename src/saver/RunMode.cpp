#include "saver/RunMode.h"

#include "password/frmPWAbfrage.h"
#include "rendering/FrameStep.h"
#include "saver/SignalStop.h"
#include "saver/frmBildschirm.h"
#include "simulation/InitObjects.h"
#include "state/ObjectFile.h"

#include <QApplication>
#include <QWidget>
#include <cstdio>

namespace orvel {

int RunSaver(ModSCR& m, Services& services) {
    m.Running = true;
    frmBildschirm window(m, services);
    SignalStop stopOnSignal([&] {
        m.Running = false;
        // A modal dialog (the unlock question) holds the event loop: close it so the run can end.
        while (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    UnlockPrompt unlock(m, services, &window);
    window.showUnlockDialog = [&] {
        unlock.Show();
        window.activateWindow(); // keys go to the saver again, also without a window manager
    };
    window.Load();
    window.show();
    window.raise();
    window.activateWindow();

    InitContext ctx{services.settings, services.locale, services.paths.RunDefaultDataFile(),
                    [&](const std::string& p) { return services.files.FileExists(p); }};
    const InitResult init = InitObjects(m, ctx);
    if (!init.ok) {
        window.hide();
        if (SignalStop::Received()) std::fprintf(stderr, "OrvelBS: %s\n", init.message.c_str());
        else services.messages.Warn(init.message);
        return 1;
    }

    auto engine = MakeShippedPhysics();
    engine->Prepare(m);
    while (m.Running) {
        StepFrame(m, *engine, window, services.locale);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (SignalStop::Received()) m.Running = false;
    }

    const SaveResult saved = SaveObjectFile(m.DataFilePath, m.Objects, m.ObjectCount);
    if (saved.status != FileStatus::Ok) {
        const std::string text = DescribeFileError(saved.status, saved.error, m.DataFilePath, true);
        window.hide();
        // Stopped by a signal nobody is there to answer a box.
        if (SignalStop::Received()) std::fprintf(stderr, "OrvelBS: %s\n", text.c_str());
        else services.messages.Warn(text);
        return 1;
    }
    return 0;
}

} // namespace orvel
