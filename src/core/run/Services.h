#pragma once
// What a front end supplies: the facilities of its platform, behind small interfaces that it
// implements (and the tests fake), handed to the run and to the dialogs' models as one bundle.
#include "run/ProgramPlace.h"
#include "state/Conversions.h"
#include "state/Settings.h"

#include <optional>
#include <string>
#include <vector>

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
    virtual bool RemoveFile(const std::string& path) = 0;
};

// The file system of the system the program runs on (os/Files).
class SystemFileSystem final : public FileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
};

// The platform's facilities: the settings store, the file system, the boxes and the save
// dialog, the number format of the user's locale, and where the program lives.
struct Services {
    SettingsStore& settings;
    FileSystem& files;
    MessageBoxService& messages;
    SaveFileDialog& saveDialog;
    NumberLocale locale;
    ProgramPlace program;

    // The same facilities over another store (a run's, with the host's values over it).
    Services Over(SettingsStore& store) const {
        return {store, files, messages, saveDialog, locale, program};
    }
};

} // namespace orvel
