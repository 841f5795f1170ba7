#pragma once
#include "platform/Services.h"
#include "run/CommandLine.h"
#include "state/ModSCR.h"

namespace orvel {

// Run mode: show the saver window (or draw into the host's window the request names), fill
// the table, frames until Running is cleared, then write the table back. Returns the
// process's exit status.
int RunSaver(ModSCR& m, Services& services, const RunRequest& request);

} // namespace orvel
