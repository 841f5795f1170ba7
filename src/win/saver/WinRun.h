#pragma once
#include "platform/WinSystem.h"
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <windows.h>

namespace orvel::win {

struct RunPlace {
    SettingsStore& settings;
    NumberLocale locale;
    ProgramLocation program;
};

// The saver on every monitor until a stop; the cloud is saved at the end (or where the session
// ends or the system sleeps). Returns the exit status: 0, or 1 after a failure that was told.
int RunSaver(ModSCR& m, const RunPlace& place, long delayMicroseconds);

// The preview in a child window of parent, drawn to its size about 30 times a second until
// the parent goes away. It only reads: the object file is never written. 1 when the cloud
// could not be read or made.
int RunPreview(ModSCR& m, const RunPlace& place, HWND parent);

} // namespace orvel::win
