#include "run/DisplayChoice.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

namespace orvel {
namespace {

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// "wayland-egl" and "wayland-generic" are Qt's names for the same kind of display.
bool IsWayland(const std::string& name) {
    return name.rfind("wayland", 0) == 0;
}

std::string NoX(const DisplayFacts& f) {
    return f.xName.empty() ? "kein X-Server (DISPLAY ist nicht gesetzt)"
                           : "kein X-Server unter \"" + f.xName + "\"";
}

std::string NoWayland(const DisplayFacts& f) {
    if (!f.waylandSocket.empty())
        return "WAYLAND_SOCKET=" + f.waylandSocket + " nennt keine offene Verbindung";
    if (f.waylandMute)
        return "der Wayland-Compositor unter \"" + f.waylandName +
               "\" nimmt die Verbindung an, antwortet aber nicht";
    if (f.waylandReachable && !f.waylandPlugin)
        return "der Wayland-Compositor \"" + f.waylandName +
               "\" antwortet, aber Qts Wayland-Modul fehlt (Paket qt6-wayland)";
    return "kein Wayland-Compositor unter \"" + f.waylandName + "\"";
}

std::string Nothing(const std::string& reasons) {
    return "Keine Anzeige erreichbar: " + reasons +
           ". Das Programm braucht einen X-Server oder einen Wayland-Compositor.";
}

bool Installed(const DisplayFacts& f, const std::string& name) {
    if (f.platformPlugins.empty()) return true;
    return std::find(f.platformPlugins.begin(), f.platformPlugins.end(), name) !=
           f.platformPlugins.end();
}

// Why Qt could not start the platform named so (no display server, no plugin, no device);
// "" where it can.
std::string CannotStart(const DisplayFacts& f, const std::string& name) {
    if (!Installed(f, name)) return "das Qt-Plattformmodul \"" + name + "\" ist nicht installiert";
    if ((name == "eglfs" || name == "vkkhrdisplay") && !f.drmDevice)
        return "\"" + name + "\" braucht ein DRM-Gerät (/dev/dri/card…), und es gibt keines";
    if (name == "linuxfb" && !f.framebufferDevice)
        return "\"linuxfb\" braucht ein Framebuffer-Gerät (/dev/fb0), und es gibt keines";
    return {};
}

} // namespace

DisplayChoice ChooseDisplay(const DisplayFacts& f) {
    const bool wayland = f.waylandReachable && f.waylandPlugin;
    if (f.qtPlatform && !f.qtPlatform->empty()) {
        // A list ("wayland;xcb") is tried in its order; one that answers is enough.
        // A name may carry options after a colon ("vnc:size=800x600").
        std::vector<std::string> names;
        std::stringstream list(Lower(*f.qtPlatform));
        for (std::string n; std::getline(list, n, ';');) {
            n = n.substr(0, n.find(':'));
            if (!n.empty()) names.push_back(n);
        }
        if (names.empty())
            return {{},
                    "QT_QPA_PLATFORM (\"" + *f.qtPlatform +
                        "\") nennt keine Qt-Plattform. Ohne die Variable wählt das Programm "
                        "selbst einen X-Server oder einen Wayland-Compositor."};
        std::string reasons;
        auto add = [&reasons](const std::string& r) {
            reasons += (reasons.empty() ? "" : ", ") + r;
        };
        for (const std::string& n : names) {
            if (n == "xcb") {
                if (const std::string r = CannotStart(f, n); !r.empty())
                    add(r);
                else if (f.xReachable)
                    return {};
                else
                    add(NoX(f));
            } else if (IsWayland(n)) {
                if (wayland) return {};
                add(NoWayland(f));
            } else if (const std::string r = CannotStart(f, n); !r.empty()) {
                add(r);
            } else {
                return {}; // offscreen, vnc and the like need no display server
            }
        }
        return {{}, Nothing(reasons)};
    }
    const bool waylandSession = Lower(f.sessionType) == "wayland";
    const bool gnome = Lower(f.desktop).find("gnome") != std::string::npos;
    if (waylandSession && !gnome && wayland) return {"wayland", {}};
    if (f.xReachable) return {"xcb", {}};
    if (wayland) return {"wayland", {}};
    return {{}, Nothing(NoX(f) + ", " + NoWayland(f))};
}

} // namespace orvel
