#pragma once
// The platform facilities the dialogs' models use, behind small interfaces that each front end
// implements (and the tests fake).
#include "state/Conversions.h"
#include "state/Settings.h"

#include <optional>
#include <string>
#include <vector>

// The system's header on Windows names DeleteFileW "DeleteFile" by a macro; FileSystem has a
// DeleteFile of its own (a file that includes both includes the system's header first).
#ifdef DeleteFile
#undef DeleteFile
#endif

namespace orvel {

enum class MsgIcon { Warning, Question };
enum class MsgButton { Ok, Yes, No, Cancel };

// A modal message box with the program title "OrvelBS" as caption; returns the button
// pressed (Cancel when closed with Escape or the close box and a Cancel button exists).
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgButton Show(MsgIcon icon, const std::string& text,
                           const std::vector<MsgButton>& buttons, MsgButton preselected) = 0;
    MsgButton Warn(const std::string& text) {
        return Show(MsgIcon::Warning, text, {MsgButton::Ok}, MsgButton::Ok);
    }
};

// The save-file dialog of the object-file chooser: one filter entry, initial folder and
// name, no overwrite question of its own. No value: the user cancelled.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    virtual std::optional<std::string> Ask(const std::string& folder, const std::string& fileName,
                                           const std::string& filter) = 0;
};

// The file-exists test and the file deletion that the program uses.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool FileExists(const std::string& path) = 0;
    // Deletes without forcing: a file without write permission stays. False if not deleted.
    virtual bool DeleteFile(const std::string& path) = 0;
};

// What a dialog's model is handed: the store, the file system, the boxes it may show and the
// number format of the user's locale.
struct FormServices {
    SettingsStore& settings;
    FileSystem& files;
    MessageBoxService& messages;
    SaveFileDialog& saveDialog;
    NumberLocale locale;
};

} // namespace orvel
