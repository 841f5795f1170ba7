#pragma once
#include "platform/SingleInstance.h"
#include "run/CommandLine.h"
#include "run/Services.h"
#include "state/ModSCR.h"

namespace orvel {

// Run mode: show the saver window (or draw into the host's window the request names), fill
// the table, frames until Running is cleared, then write the table back. Then the process
// ends at once with its exit status: the function does not return.
// Where a host draws, haveLock tells whether this copy took the lock: one that did not hands
// its window to the copy that did (or waits for the lock).
[[noreturn]] void RunSaver(ModSCR& m, Services& services, const RunRequest& request,
                           SingleInstance& instance, bool haveLock);

} // namespace orvel
