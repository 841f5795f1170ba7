#pragma once
// The start-up's decisions, the same for every front end: what the command line alone answers
// (help, version, a fault), and the mode it chooses, with a run's values from the host over the
// stored settings. Each front end's main only makes its facilities and hands them here.
#include "run/CommandLine.h"
#include "run/Services.h"
#include "state/ModSCR.h"

#include <optional>
#include <string>

namespace orvel {

// What the program says before the lock is taken and before any window opens, and how it ends.
struct FirstAnswer {
    enum class To { Output, Errors };
    To to;            // the usage and the version are output; a fault goes to the errors
    std::string text; // German, without the program's name in front
    int status;       // the process's exit status
};

// Help, version and a command line that is refused; nothing when the program goes on.
// hostWindows: the front end draws into windows that others made (-root, -window-id, with
// -display and -fps); one that does not refuses those options.
std::optional<FirstAnswer> AnswerFirst(const CommandLine& cl, bool hostWindows);

// The windows of the three modes, which each front end makes over the services it supplies.
class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    // The saver until a stop; services holds the run's store (the host's values over the
    // stored ones).
    virtual int RunSaver(ModSCR& m, Services& services) = 0;
    virtual int ShowSettings(ModSCR& m, Services& services) = 0;
    virtual int ShowSetPassword(Services& services) = 0;
};

// The mode that the command line chose, in the front end's window; the exit status. A run reads
// the host's values (-count, -lines, ...) over the stored settings, for this run only: they are
// never written. A start that holds the instance lock (holdsLock) first replaces a password
// in the older, readable form by a hash (ReplaceOlderFormAtStart); the unlock question of that
// run then advises a new password.
int StartMode(const CommandLine& cl, Services& services, FrontEnd& frontEnd, bool holdsLock = true);

} // namespace orvel
