#pragma once
#include "platform/Services.h"
#include "state/ModSCR.h"

namespace orvel {

// Run mode: show the saver window, fill the table, frames until Running is cleared, then
// write the table back. Returns the process's exit status.
int RunSaver(ModSCR& m, Services& services);

} // namespace orvel
