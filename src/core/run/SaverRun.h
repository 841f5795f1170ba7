#pragma once
#include "rendering/DrawSurface.h"
#include "run/InitObjects.h"
#include "run/Services.h"
#include "simulation/Physics.h"
#include "state/ModSCR.h"

#include <memory>
#include <optional>
#include <string>

namespace orvel {

// What a saver run needs from the program that shows it: the own full-screen windows or a
// screen-saver daemon's window. The host pumps events and presents; the run does the rest.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual DrawSurface& Surface() = 0;
    virtual void PumpEvents() = 0; // input handled here may clear Running
    virtual bool Ended() {
        return false;
    } // the host ends the run like a stop (a signal, its window gone)
    virtual void Tell(const std::string& text) = 0; // a German warning for the user
    // The run has started: its windows may show now. A run refused at its start is told
    // without a saver window shown before the message. False: no window could show (the host
    // has said so); the run ends without writing.
    virtual bool Started() { return true; }
};

// A run that may not save (another copy owns the object file, or a preview) never writes it.
enum class Saving { Save, DoNotSave };

// The run's context from the front end's services: the settings, the default object file of
// the program's place (a relative "Datei" in its data folder), the file-exists test, and for a
// run that saves, the check that the file can be saved at all, made before the run starts.
InitContext RunContext(Services& services, Saving saving);

// The saver run: Start fills the table, each Frame steps and draws it, Finish writes it back.
class SaverRun {
public:
    // engine: the frame step's velocity pass; none gives the shipped one.
    SaverRun(ModSCR& m, InitContext ctx, std::unique_ptr<PhysicsEngine> engine = nullptr);

    // Reads the settings and fills the table; sets Running. False (with Message) when the run
    // cannot start: nothing is then to be written.
    bool Start();
    void Frame(DrawSurface& surface);
    // Writes the table to the run's object file. False (with Message) when it was not written.
    // Once only: a later call (the session ended and the run saved early) gives that result.
    bool Finish();

    bool Running() const { return m_.Running; }
    void Stop() { m_.Running = false; }
    const std::string& Message() const { return message_; }

private:
    ModSCR& m_;
    InitContext ctx_;
    std::unique_ptr<PhysicsEngine> engine_;
    std::string message_;
    std::optional<bool> saved_;
};

// The whole run on a host: Start, frames while Running, Finish; every failure is told to the
// host. Returns the process's exit status (0, or 1 after a failure). A run that may not save
// ends without Finish.
int RunUntilStopped(SaverRun& run, RunHost& host, Saving saving = Saving::Save);

} // namespace orvel
