#include "state/MessageText.h"

#include <cerrno>

namespace orvel {

std::string ShortenForMessage(std::string_view text, std::size_t maxChars) {
    // Control characters are shown as "\xHH": a NUL would end the message where it is printed
    // as a C string, a line break or an escape sequence would forge lines of the log.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) != 0x80) { // a character starts here
            if (chars == maxChars) return out + "…";
            ++chars;
        }
        if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string SystemErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "Die Datei oder der Ordner existiert nicht.";
    case EACCES:
    case EPERM:
        return "Zugriff verweigert.";
    case EROFS:
        return "Der Datenträger ist schreibgeschützt.";
    case ENOSPC:
#ifdef EDQUOT // not every C library has the errno values of disk quotas and network file systems
    case EDQUOT:
#endif
        return "Auf dem Datenträger ist nicht genug Platz.";
    case EISDIR:
        return "Der Pfad ist ein Ordner.";
    case ENOTDIR:
        return "Ein Teil des Pfades ist kein Ordner.";
    case ENAMETOOLONG:
        return "Der Name ist zu lang.";
    case ELOOP:
        return "Der Pfad führt über zu viele Verknüpfungen.";
    case EINVAL:
        return "Das ist keine gewöhnliche Datei.";
    case EIO:
        return "Beim Lesen oder Schreiben des Datenträgers ist ein Fehler aufgetreten.";
    case EFBIG:
        return "Die Datei wird zu groß.";
    case EMFILE:
    case ENFILE:
        return "Es sind zu viele Dateien geöffnet.";
    case ENOMEM:
        return "Es ist nicht genug Speicher frei.";
    case EBUSY:
    case ETXTBSY:
        return "Die Datei wird gerade benutzt.";
    case EAGAIN:
        return "Die Datei ist vorübergehend nicht verfügbar.";
    case ENXIO:
    case ENODEV:
        return "Das Gerät ist nicht vorhanden.";
    case EXDEV:
        return "Der Pfad führt auf einen anderen Datenträger.";
#ifdef ESTALE
    case ESTALE:
#endif
#ifdef EHOSTDOWN
    case EHOSTDOWN:
#endif
    case ENOTCONN:
    case ETIMEDOUT:
        return "Das Netzlaufwerk ist nicht erreichbar.";
    case EINTR:
        return "Der Vorgang wurde unterbrochen.";
    case EEXIST:
        return "Die Datei existiert bereits.";
    default:
        return "Systemfehler Nummer " + std::to_string(error) + ".";
    }
}

} // namespace orvel
