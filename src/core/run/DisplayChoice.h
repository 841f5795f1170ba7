#pragma once
#include <optional>
#include <string>
#include <vector>

namespace orvel {

// What the program finds before it opens any window: the environment's choice of Qt
// platform and what answers there.
struct DisplayFacts {
    std::optional<std::string> qtPlatform; // QT_QPA_PLATFORM, where set
    std::string sessionType;               // XDG_SESSION_TYPE
    std::string desktop;                   // XDG_CURRENT_DESKTOP and XDG_SESSION_DESKTOP
    std::string xName;                     // DISPLAY, for the message
    std::string waylandName;               // WAYLAND_DISPLAY (or its default), for the message
    bool xReachable = false;               // an X server accepted a connection
    bool waylandReachable = false;         // a Wayland compositor's socket accepted one
    bool waylandPlugin = false;            // Qt's Wayland platform plugin is installed
    bool waylandMute = false;  // a socket accepted the connection, but no answer came in time
    std::string waylandSocket; // WAYLAND_SOCKET as set, where it names no open socket
    // The platform plugins found ("xcb", "eglfs", "wayland-egl", ...); empty where they were
    // not looked for, and then every name counts as installed.
    std::vector<std::string> platformPlugins;
    bool drmDevice = true;         // a DRM device (/dev/dri/card*), which eglfs needs
    bool framebufferDevice = true; // /dev/fb0, which linuxfb needs
};

// The Qt platform to start with ("xcb" or "wayland"; empty: leave the environment's choice,
// a platform that needs no display), or a German message why no window can be shown.
// Unset, the session's own kind wins where it answers (as Qt itself picks, also keeping X
// on GNOME), then an X server, then a Wayland compositor. A platform named outright must be
// one that Qt can start: an installed plugin, with the device it needs; else Qt would end the
// program with an abort and an English text of its own.
struct DisplayChoice {
    std::string platform;
    std::string error;
};
DisplayChoice ChooseDisplay(const DisplayFacts& facts);

} // namespace orvel
