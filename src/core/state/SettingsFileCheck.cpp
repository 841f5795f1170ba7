#include "state/SettingsFileCheck.h"

#include "os/SafePath.h"
#include "state/MessageText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvel {
namespace {

std::string Quoted(const std::string& path) {
    return "\u201E" + ShortenForMessage(path) + "\u201C";
}

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Check(const std::string& path, bool forWriting, int linksLeft) {
    const std::string folder = FolderOf(path);
    const std::string name =
        path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    os::TrustedFolder t = os::OpenTrustedFolder(folder, forWriting);
    switch (t.status) {
    case os::TrustedFolder::Status::Ok:
        break;
    case os::TrustedFolder::Status::Untrusted:
        return "Die Einstellungsdatei " + Quoted(path) +
               " liegt in einem Ordner, den ein anderer "
               "Benutzer ändern kann (" +
               Quoted(t.culprit) +
               "). Die Einstellungen werden dort "
               "weder gelesen noch gespeichert.";
    case os::TrustedFolder::Status::Failed:
        if (t.error == ENOENT && !forWriting) return {};
        return "Der Ordner der Einstellungsdatei " + Quoted(path) +
               " lässt sich nicht öffnen: " + SystemErrorText(t.error);
    }
    if (name.empty() || name == "." || name == "..")
        return "Die Einstellungsdatei " + Quoted(path) + " ist keine gewöhnliche Datei.";

    struct stat st {};
    if (::fstatat(t.fd.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT) return {};
        return "Die Einstellungsdatei " + Quoted(path) +
               " lässt sich nicht lesen: " + SystemErrorText(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        // A link in a folder of ours is ours: where it leads is judged like the file itself.
        if (linksLeft == 0)
            return "Die Einstellungsdatei " + Quoted(path) +
                   " lässt sich nicht lesen: " + SystemErrorText(ELOOP);
        std::vector<char> buf(static_cast<std::size_t>(st.st_size) + 2);
        const ssize_t n = ::readlinkat(t.fd.Get(), name.c_str(), buf.data(), buf.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buf.size())
            return "Die Einstellungsdatei " + Quoted(path) +
                   " lässt sich nicht lesen: " + SystemErrorText(n < 0 ? errno : EINVAL);
        const std::string target(buf.data(), static_cast<std::size_t>(n));
        return Check(target[0] == '/' ? target : folder + "/" + target, forWriting, linksLeft - 1);
    }

    const os::UniqueFd fd(::openat(t.fd.Get(), name.c_str(),
                                   O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!fd.Valid() || ::fstat(fd.Get(), &st) != 0)
        return "Die Einstellungsdatei " + Quoted(path) +
               " lässt sich nicht lesen: " + SystemErrorText(errno) +
               " Ohne sie ließe sich das Passwort nicht prüfen: es wird "
               "nichts gestartet und nichts gespeichert.";
    if (!S_ISREG(st.st_mode))
        return "Die Einstellungsdatei " + Quoted(path) + " ist keine gewöhnliche Datei.";
    if (st.st_uid != ::geteuid())
        return "Die Einstellungsdatei " + Quoted(path) +
               " gehört einem anderen Benutzer. Die "
               "Einstellungen werden dort weder gelesen noch gespeichert.";
    if (st.st_size > kMaxSettingsFile)
        return "Die Einstellungsdatei " + Quoted(path) +
               " ist größer als 1 MiB und wird nicht "
               "gelesen.";
    if (forWriting && ::faccessat(t.fd.Get(), name.c_str(), W_OK, AT_EACCESS) != 0 &&
        (st.st_mode & S_IWUSR) == 0)
        return "Die Einstellungsdatei " + Quoted(path) + " ist schreibgeschützt.";
    return {};
}

} // namespace

std::string HomeFolderProblem(const std::string& home) {
    if (home.empty()) return {};
    const os::TrustedFolder t = os::OpenTrustedFolder(home, false);
    if (t.status != os::TrustedFolder::Status::Untrusted) return {};
    const std::string via = t.culprit == home ? "" : " (über " + Quoted(t.culprit) + ")";
    return "Den Ordner " + Quoted(home) + " (HOME) kann ein anderer Benutzer ändern" + via +
           ". OrvelBS legt dort nichts an und startet nicht.";
}

std::string SettingsFileProblem(const std::string& path, bool forWriting) {
    return Check(path, forWriting, 8);
}

} // namespace orvel
