#include "forms/ObjectFileChoice.h"

namespace orvel {

std::string WithDataExtension(const std::string& path) {
#ifdef _WIN32
    const auto slash = path.find_last_of("/\\");
#else
    const auto slash = path.find_last_of('/');
#endif
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name.find('.') != std::string::npos) return path;
    return path + ".dat";
}

ChooserResult ChooseObjectFile(FormServices& services, const std::string& folder,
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
        if (answer == MsgButton::Yes) r.deleted = services.files.DeleteFile(r.path);
    }
    r.outcome =
        WriteSetting(services.settings, keys::Datei, r.path) ? Outcome::Stored : Outcome::NotStored;
    return r;
}

} // namespace orvel
