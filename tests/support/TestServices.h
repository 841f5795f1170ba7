#pragma once
#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"
#include "run/Services.h"

namespace orvel {

// The services of a saver window under test: settings in memory, the real file system,
// recorded message boxes, a save dialog that cancels, the C number format.
struct TestServices {
    MemorySettings settings;
    SystemFileSystem files;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    Services services{settings, files, messages, saveDialog, NumberLocale{}, ProgramPlace{}};
};

} // namespace orvel
