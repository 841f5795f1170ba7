#pragma once
#include "run/Services.h"
#include "state/ModSCR.h"

#include <windows.h>

namespace orvel::win {

// The saver on every monitor until a stop; the cloud is saved at the end (or where the session
// ends or the system sleeps). Returns the exit status: 0, or 1 after a failure that was told.
int RunSaver(ModSCR& m, Services& services, long delayMicroseconds);

// The preview in a child window of parent, drawn to its size about 30 times a second until
// the parent goes away. It only reads: the object file is never written. 1 when the cloud
// could not be read or made.
int RunPreview(ModSCR& m, Services& services, HWND parent);

} // namespace orvel::win
