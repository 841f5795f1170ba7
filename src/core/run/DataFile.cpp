#include "run/DataFile.h"

#include "os/SafePath.h"
#include "state/MessageText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

std::string ResolveDataFile(const std::string& datei, const std::string& dataFolder) {
    if (datei.empty() || datei.front() == '/' || dataFolder.empty()) return datei;
    // A folder that cannot be made is told before the run starts (SaveTargetProblem).
    os::OpenTrustedFolder(dataFolder, true);
    return dataFolder.back() == '/' ? dataFolder + datei : dataFolder + "/" + datei;
}

std::string SaveTargetProblem(const std::string& path, bool defaultPlace) {
    auto refuse = [&path](const std::string& reason) {
        return "Die Objekte könnten nicht in der Datei \"" + ShortenForMessage(path) +
               "\" gespeichert werden. " + reason + " Der Bildschirmschoner startet nicht.";
    };
    if (path.empty())
        return "Es ist keine Objektdatei angegeben (die Einstellung \"Datei\" ist leer). Bitte "
               "in den Einstellungen eine wählen. Der Bildschirmschoner startet nicht.";
    if (defaultPlace) {
        const std::size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        const os::TrustedFolder t = os::OpenTrustedFolder(folder.empty() ? "/" : folder, true);
        if (t.status == os::TrustedFolder::Status::Untrusted)
            return refuse("Den Ordner \"" + ShortenForMessage(t.culprit) +
                          "\" kann ein anderer Benutzer ändern.");
        if (t.status == os::TrustedFolder::Status::Failed)
            return refuse((::access(folder.c_str(), F_OK) == 0
                               ? "Der Ordner lässt sich nicht öffnen: "
                               : "Der Ordner existiert nicht und kann nicht angelegt werden: ") +
                          SystemErrorText(t.error));
    }
    const os::ResolvedPath p = os::ResolvePath(path);
    switch (p.status) {
    case os::ResolvedPath::Status::Ok:
        break;
    case os::ResolvedPath::Status::UnsafeLink:
        return refuse("Der Pfad führt über eine Verknüpfung, die ein anderer Benutzer in einem "
                      "gemeinsamen Ordner angelegt hat; ihr wird nicht gefolgt.");
    case os::ResolvedPath::Status::Failed:
        return refuse(p.error == ENOENT ? "Der Ordner existiert nicht." : SystemErrorText(p.error));
    }
    if (p.exists) {
        if (!S_ISREG(p.st.st_mode)) return refuse("Das ist keine gewöhnliche Datei.");
        // Replaced through the folder, or written in place where only the file may be written.
        if (::faccessat(p.folder.Get(), p.name.c_str(), W_OK, AT_EACCESS) != 0 &&
            ::faccessat(p.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
            return refuse(SystemErrorText(errno));
        return {};
    }
    // Missing: through a link that leads nowhere, nothing would be saved where it is looked for.
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return refuse("Die Verknüpfung führt zu keiner Datei.");
    if (::faccessat(p.folder.Get(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return refuse(SystemErrorText(errno));
    return {};
}

} // namespace orvel
