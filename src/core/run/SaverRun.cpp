/*
 * Drives one run from filling the table to writing it back. Start must succeed before the first
 * Frame, because it readies the physics engine that each frame uses. RunUntilStopped keeps this
 * order around a host and loops on the Running flag in the shared table, which the host's event
 * handling may clear.
 */
#include "run/SaverRun.h"

#include "run/DataFile.h"
#include "run/FrameStep.h"
#include "state/ObjectFile.h"

namespace orvel {

InitContext RunContext(Services& services, Saving saving) {
    FileSystem& files = services.files;
    // The test holds a reference to the services' file system, which must outlive this context.
    InitContext ctx{services.settings, services.locale, services.program.RunDefaultDataFile(),
                    [&files](const std::string& path) { return files.FileExists(path); }};
    ctx.dataFolder = services.program.dataFolder;
    // A run that never writes draws on wherever its file is.
    if (saving == Saving::Save) ctx.saveTargetProblem = SaveTargetProblem;
    return ctx;
}

SaverRun::SaverRun(ModSCR& m, InitContext ctx, std::unique_ptr<PhysicsEngine> engine)
    : m_(m), ctx_(std::move(ctx)), engine_(engine ? std::move(engine) : MakeShippedPhysics()) {}

bool SaverRun::Start() {
    const InitResult init = InitObjects(m_, ctx_);
    if (!init.ok) {
        message_ = init.message;
        return false;
    }
    engine_->Prepare(m_);
    m_.Running = true;
    return true;
}

void SaverRun::Frame(DrawSurface& surface) {
    StepFrame(m_, *engine_, surface, ctx_.locale);
}

bool SaverRun::Finish() {
    // A failed write is remembered too, so a later call returns false without trying again.
    if (saved_) return *saved_;
    const SaveResult saved = SaveObjectFile(m_.DataFilePath, m_.Objects, m_.ObjectCount);
    saved_ = saved.status == FileStatus::Ok;
    if (!*saved_) message_ = DescribeFileError(saved.status, saved.error, m_.DataFilePath, true);
    return *saved_;
}

int RunUntilStopped(SaverRun& run, RunHost& host, Saving saving) {
    if (!run.Start()) {
        host.Tell(run.Message());
        return 1;
    }
    if (!host.Started()) return 1;
    while (run.Running()) {
        run.Frame(host.Surface());
        host.PumpEvents();
        // Asked after the events, so a stop takes effect before another frame is drawn.
        if (host.Ended()) run.Stop();
    }
    if (saving == Saving::DoNotSave) return 0;
    if (!run.Finish()) {
        host.Tell(run.Message());
        return 1;
    }
    return 0;
}

} // namespace orvel
