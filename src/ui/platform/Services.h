#pragma once
#include "platform/FileSystem.h"
#include "platform/QtMessageBox.h"
#include "platform/ProgramPaths.h"
#include "platform/QtSaveFileDialog.h"
#include "state/Conversions.h"
#include "state/Settings.h"

namespace orvel {

// The platform facilities a window uses, real in the program and fakes in tests.
struct Services {
    SettingsStore& settings;
    FileSystem& files;
    MessageBoxService& messages;
    SaveFileDialog& saveDialog;
    NumberLocale locale;
    ProgramPaths paths;

    FormServices Forms() const { return {settings, files, messages, saveDialog, locale}; }
};

// The decimal separator of the user's locale.
NumberLocale SystemNumberLocale();
// The program's user interface is German, whatever the locale: Qt's own texts and words too.
// Once a QApplication exists.
void UseGermanTexts();

} // namespace orvel
