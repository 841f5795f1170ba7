#include "dialogs/ObjectFileChooser.h"

namespace orvel {

std::string WithDataExtension(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + ".dat";
}

bool ChooseObjectFile(Services& services) {
    const std::string folder = services.paths.DefaultFolder();
    const std::string proposed =
        ReadSetting(services.settings, keys::Datei, services.paths.ChooserDefaultDataFile());
    const auto chosen = services.saveDialog.Ask(folder, proposed, kObjectFileFilter);
    if (!chosen || chosen->empty()) return false;
    const std::string path = WithDataExtension(*chosen);

    if (services.files.FileExists(path)) {
        const MsgButton answer = services.messages.Show(
            MsgIcon::Question, kOverwriteQuestion,
            {MsgButton::Yes, MsgButton::No, MsgButton::Cancel}, MsgButton::No);
        if (answer == MsgButton::Cancel) return false;
        // A file that cannot be deleted stays; its path is stored all the same.
        if (answer == MsgButton::Yes) services.files.DeleteFile(path);
    }
    return WriteSetting(services.settings, keys::Datei, path);
}

} // namespace orvel
