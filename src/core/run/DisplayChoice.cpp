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
    if (f.waylandReachable && !f.waylandPlugin)
        return "der Wayland-Compositor \"" + f.waylandName +
               "\" antwortet, aber Qts Wayland-Modul fehlt (Paket qt6-wayland)";
    return "kein Wayland-Compositor unter \"" + f.waylandName + "\"";
}

std::string Nothing(const std::string& reasons) {
    return "Keine Anzeige erreichbar: " + reasons +
           ". Das Programm braucht einen X-Server oder einen Wayland-Compositor.";
}

} // namespace

DisplayChoice ChooseDisplay(const DisplayFacts& f) {
    const bool wayland = f.waylandReachable && f.waylandPlugin;
    if (f.qtPlatform && !f.qtPlatform->empty()) {
        // A list ("wayland;xcb") is tried in its order; one that answers is enough.
        std::vector<std::string> names;
        std::stringstream list(Lower(*f.qtPlatform));
        for (std::string n; std::getline(list, n, ';');)
            if (!n.empty()) names.push_back(n);
        std::string reasons;
        for (const std::string& n : names) {
            if (n == "xcb") {
                if (f.xReachable) return {};
                reasons += (reasons.empty() ? "" : ", ") + NoX(f);
            } else if (IsWayland(n)) {
                if (wayland) return {};
                reasons += (reasons.empty() ? "" : ", ") + NoWayland(f);
            } else {
                return {}; // offscreen, vnc and the like need no display server
            }
        }
        if (reasons.empty()) return {};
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
