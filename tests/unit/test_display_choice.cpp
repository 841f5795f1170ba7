#include "run/DisplayChoice.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

DisplayFacts WithoutDisplayVariable(DisplayFacts f) {
    f.xName.clear();
    return f;
}

DisplayFacts Facts(std::optional<std::string> qpa, bool x, bool wl, bool plugin,
                   std::string session = {}, std::string desktop = {}) {
    DisplayFacts f;
    f.qtPlatform = std::move(qpa);
    f.sessionType = std::move(session);
    f.desktop = std::move(desktop);
    f.xName = ":0";
    f.waylandName = "wayland-0";
    f.xReachable = x;
    f.waylandReachable = wl;
    f.waylandPlugin = plugin;
    return f;
}

TEST(ChooseDisplay, PicksWhatAnswers) {
    struct Case {
        const char* what;
        DisplayFacts facts;
        const char* platform;
    } cases[] = {
        {"X alone", Facts(std::nullopt, true, false, true), "xcb"},
        {"Wayland alone", Facts(std::nullopt, false, true, true), "wayland"},
        {"both, X session", Facts(std::nullopt, true, true, true, "x11"), "xcb"},
        {"both, no session type", Facts(std::nullopt, true, true, true), "xcb"},
        {"both, Wayland session", Facts(std::nullopt, true, true, true, "wayland"), "wayland"},
        {"both, Wayland session on GNOME",
         Facts(std::nullopt, true, true, true, "wayland", "ubuntu:GNOME"), "xcb"},
        {"Wayland session without the plugin, X beside it",
         Facts(std::nullopt, true, true, false, "wayland"), "xcb"},
        // The environment's own choice stands where it answers.
        {"xcb asked, X there", Facts("xcb", true, true, true, "wayland"), ""},
        {"wayland asked", Facts("wayland", false, true, true), ""},
        {"a list, its second answers", Facts("wayland;xcb", true, false, false), ""},
        {"offscreen needs nothing", Facts("offscreen", false, false, false), ""},
        {"vnc needs nothing", Facts("vnc", false, false, false), ""},
        {"empty value counts as unset", Facts("", false, true, true), "wayland"},
    };
    for (const Case& c : cases) {
        const DisplayChoice d = ChooseDisplay(c.facts);
        EXPECT_EQ(d.platform, c.platform) << c.what;
        EXPECT_EQ(d.error, "") << c.what;
    }
}

TEST(ChooseDisplay, SaysInGermanWhyNoWindowCanBeShown) {
    struct Case {
        const char* what;
        DisplayFacts facts;
        std::vector<std::string> says;
    } cases[] = {
        {"nothing at all",
         WithoutDisplayVariable(Facts(std::nullopt, false, false, true)),
         {"Keine Anzeige erreichbar", "DISPLAY ist nicht gesetzt", "kein Wayland-Compositor",
          "\"wayland-0\""}},
        {"a compositor but not the plugin",
         Facts(std::nullopt, false, true, false),
         {"Keine Anzeige erreichbar", "qt6-wayland"}},
        {"X named but not answering",
         Facts(std::nullopt, false, false, true),
         {"kein X-Server unter \":0\""}},
        {"xcb asked, no X", Facts("xcb", false, true, true), {"kein X-Server"}},
        {"wayland asked, only X", Facts("wayland", true, false, true), {"kein Wayland-Compositor"}},
        {"a list, nothing answers",
         Facts("wayland;xcb", false, false, true),
         {"kein Wayland-Compositor", "kein X-Server"}},
    };
    for (const Case& c : cases) {
        const DisplayChoice d = ChooseDisplay(c.facts);
        EXPECT_EQ(d.platform, "") << c.what;
        for (const std::string& s : c.says)
            EXPECT_NE(d.error.find(s), std::string::npos) << c.what << ": " << d.error;
    }
}

} // namespace

namespace {

DisplayFacts WithPlugins(DisplayFacts f) {
    f.platformPlugins = {"eglfs", "linuxfb", "offscreen", "vnc", "wayland-egl", "xcb"};
    return f;
}

} // namespace

// What Qt would end with an abort and an English line of its own is said in German first: a
// plugin that is not installed, a list that names none, a device that is missing, and a
// Wayland socket that accepts but does not answer or is no socket at all. X takes over where
// it answers.
TEST(ChooseDisplay, WhatQtCannotStartIsSaidFirst) {
    struct Case {
        const char* what;
        DisplayFacts facts;
        std::string platform;          // where one can start
        std::vector<std::string> says; // where none can
    };
    auto noDrm = WithPlugins(Facts("eglfs", true, false, true));
    noDrm.drmDevice = false;
    auto noFb = WithPlugins(Facts("linuxfb", true, false, true));
    noFb.framebufferDevice = false;
    auto mute = Facts(std::nullopt, true, false, true, "wayland");
    mute.waylandMute = true;
    auto muteAlone = Facts(std::nullopt, false, false, true, "wayland");
    muteAlone.waylandMute = true;
    auto badSocket = Facts(std::nullopt, false, false, true, "wayland");
    badSocket.waylandSocket = "99";
    auto badSocketX = badSocket;
    badSocketX.xReachable = true;
    const Case cases[] = {
        {"a plugin that is not there",
         WithPlugins(Facts("bogus", true, true, true)),
         "",
         {"Keine Anzeige erreichbar", "\"bogus\" ist nicht installiert"}},
        {"options after the name",
         WithPlugins(Facts("bogus:x=1", true, true, true)),
         "",
         {"\"bogus\" ist nicht installiert"}},
        {"a list of nothing",
         WithPlugins(Facts(";", true, true, true)),
         "",
         {"nennt keine Qt-Plattform"}},
        {"eglfs without a DRM device", noDrm, "", {"\"eglfs\" braucht ein DRM-Gerät"}},
        {"linuxfb without /dev/fb0", noFb, "", {"/dev/fb0"}},
        {"a mute compositor, X beside it", mute, "xcb", {}},
        {"a mute compositor alone", muteAlone, "", {"antwortet aber nicht"}},
        {"WAYLAND_SOCKET that is no socket", badSocket, "", {"WAYLAND_SOCKET=99"}},
        {"WAYLAND_SOCKET that is no socket, X beside it", badSocketX, "xcb", {}},
    };
    for (const Case& c : cases) {
        const DisplayChoice d = ChooseDisplay(c.facts);
        EXPECT_EQ(d.platform, c.platform) << c.what;
        EXPECT_EQ(d.error.empty(), c.says.empty()) << c.what << ": " << d.error;
        for (const std::string& s : c.says)
            EXPECT_NE(d.error.find(s), std::string::npos) << c.what << ": " << d.error;
    }
    // What is installed and has its device starts, also as the second of a list.
    for (const char* named : {"bogus;xcb", "offscreen", "vnc:size=800x600", "eglfs"})
        EXPECT_EQ(ChooseDisplay(WithPlugins(Facts(named, true, false, true))).error, "") << named;
}
