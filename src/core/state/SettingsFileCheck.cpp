#include "state/SettingsFileCheck.h"

#include "os/FileTrust.h"
#include "state/MessageText.h"

namespace orvel {
namespace {

std::string Quoted(const std::string& path) {
    return "\u201E" + ShortenForMessage(path) + "\u201C";
}

} // namespace

std::string HomeFolderProblem(const std::string& home) {
    if (home.empty()) return {};
    const std::optional<std::string> culprit = os::ForeignControl(home);
    if (!culprit) return {};
    const std::string via = *culprit == home ? "" : " (über " + Quoted(*culprit) + ")";
    return "Den Ordner " + Quoted(home) + " (HOME) kann ein anderer Benutzer ändern" + via +
           ". OrvelBS legt dort nichts an und startet nicht.";
}

std::string SettingsFileProblem(const std::string& path, bool forWriting) {
    using P = os::OwnFileCheck::Problem;
    const os::OwnFileCheck c = os::CheckOwnFile(path, forWriting, kMaxSettingsFile);
    const std::string file = "Die Einstellungsdatei " + Quoted(path);
    switch (c.problem) {
    case P::None:
        return {};
    case P::FolderUntrusted:
        return file + " liegt in einem Ordner, den ein anderer Benutzer ändern kann (" +
               Quoted(c.culprit) +
               "). Die Einstellungen werden dort weder gelesen noch gespeichert.";
    case P::FolderUnopenable:
        return "Der Ordner der Einstellungsdatei " + Quoted(path) +
               " lässt sich nicht öffnen: " + SystemErrorText(c.error);
    case P::NotRegular:
        return file + " ist keine gewöhnliche Datei.";
    case P::Unreadable:
        return file + " lässt sich nicht lesen: " + SystemErrorText(c.error);
    case P::Unopenable:
        return file + " lässt sich nicht lesen: " + SystemErrorText(c.error) +
               " Ohne sie ließe sich das Passwort nicht prüfen: es wird nichts gestartet und "
               "nichts gespeichert.";
    case P::ForeignOwner:
        return file + " gehört einem anderen Benutzer. Die Einstellungen werden dort weder gelesen "
                      "noch gespeichert.";
    case P::TooLarge:
        return file + " ist größer als 1 MiB und wird nicht gelesen.";
    case P::ReadOnly:
        return file + " ist schreibgeschützt.";
    }
    return {};
}

} // namespace orvel
