#include "forms/ObjectFileChoice.h"

#include "os/Paths.h"

namespace orvel {

std::string WithDataExtension(const std::string& path) {
    const std::string name = os::FileNameOf(path);
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + ".dat";
}

ChooserResult ChooseObjectFile(Services& services, const std::string& folder,
                               const std::string& proposedDefault) {
    using Outcome = ChooserResult::Outcome;
    ChooserResult r;
    const std::string proposed = ReadSetting(services.settings, keys::Datei, proposedDefault);
    const auto chosen = services.saveDialog.Ask(folder, proposed, kObjectFileFilter);
    if (!chosen || chosen->empty()) return r;
    r.path = WithDataExtension(*chosen);

    if (services.files.FileExists(r.path)) {
        r.asked = true;
        const MsgButton answer = services.messages.Show(
            MsgIcon::Question, kOverwriteQuestion,
            {MsgButton::Yes, MsgButton::No, MsgButton::Cancel}, MsgButton::No);
        if (answer == MsgButton::Cancel) {
            r.outcome = Outcome::QuestionCancelled;
            return r;
        }
        // A file that cannot be deleted stays; its path is stored all the same.
        if (answer == MsgButton::Yes) r.deleted = services.files.RemoveFile(r.path);
    }
    r.outcome =
        WriteSetting(services.settings, keys::Datei, r.path) ? Outcome::Stored : Outcome::NotStored;
    return r;
}

ChooserResult ChooseObjectFile(Services& services) {
    const ProgramPlace& place = services.program;
    const std::string folder = place.DefaultFolder();
    if (folder == place.dataFolder) os::MakeFolders(folder);
    return ChooseObjectFile(services, folder, place.ChooserDefaultDataFile());
}

} // namespace orvel
