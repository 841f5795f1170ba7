#include "run/DataFile.h"

#include "os/Paths.h"
#include "os/SaveTarget.h"
#include "state/MessageText.h"

#include <cerrno>

namespace orvel {

std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder) {
    if (datei.empty() || os::IsAbsolutePath(datei) || dataFolder.empty()) return datei;
    // A folder that cannot be made is told before the run starts (SaveTargetProblem).
    os::MakeFolders(dataFolder);
    return os::JoinPath(dataFolder, datei);
}

std::string SaveTargetProblem(const std::string& path, bool defaultPlace) {
    auto refuse = [&path](const std::string& reason) {
        return "Die Objekte könnten nicht in der Datei \"" + ShortenForMessage(path) +
               "\" gespeichert werden. " + reason + " Der Bildschirmschoner startet nicht.";
    };
    if (path.empty())
        return "Es ist keine Objektdatei angegeben (die Einstellung \"Datei\" ist leer). Bitte "
               "in den Einstellungen eine wählen. Der Bildschirmschoner startet nicht.";
    using P = os::SaveTargetCheck::Problem;
    const os::SaveTargetCheck c = os::CheckSaveTarget(path, defaultPlace);
    switch (c.problem) {
    case P::None:
        return {};
    case P::FolderUntrusted:
        return refuse("Den Ordner \"" + ShortenForMessage(c.culprit) +
                      "\" kann ein anderer Benutzer ändern.");
    case P::FolderUnopenable:
        return refuse("Der Ordner lässt sich nicht öffnen: " + SystemErrorText(c.error));
    case P::FolderCannotBeMade:
        return refuse("Der Ordner existiert nicht und kann nicht angelegt werden: " +
                      SystemErrorText(c.error));
    case P::UnsafeLink:
        return refuse("Der Pfad führt über eine Verknüpfung, die ein anderer Benutzer in einem "
                      "gemeinsamen Ordner angelegt hat; ihr wird nicht gefolgt.");
    case P::PathFailed:
        return refuse(c.error == ENOENT ? "Der Ordner existiert nicht." : SystemErrorText(c.error));
    case P::NotRegular:
        return refuse("Das ist keine gewöhnliche Datei.");
    case P::NotWritable:
        return refuse(SystemErrorText(c.error));
    case P::DanglingLink:
        return refuse("Die Verknüpfung führt zu keiner Datei.");
    }
    return {};
}

} // namespace orvel
