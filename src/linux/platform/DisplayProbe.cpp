#include "platform/DisplayProbe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace orvel {
namespace {

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A server that accepts but never answers must not hold the start: after a few seconds it
// counts as not there (the probing thread is left behind; the process ends or goes on
// without it).
bool XAnswers() {
    if (Env("DISPLAY").empty()) return false;
    auto done = std::make_shared<std::promise<bool>>();
    std::future<bool> answer = done->get_future();
    std::thread([done] {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        const bool ok = c && xcb_connection_has_error(c) == 0;
        if (c) xcb_disconnect(c);
        done->set_value(ok);
    }).detach();
    if (answer.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return false;
    return answer.get();
}

// The socket as the Wayland client library finds it: an absolute name, or one in the
// runtime folder ("wayland-0" where none is named). A connect needs no answer, so it cannot
// hang.
bool WaylandAnswers(const std::string& name) {
    if (!Env("WAYLAND_SOCKET").empty()) return true; // a connection handed over ready-made
    std::string path = name;
    if (path.empty() || path[0] != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return false;
        path = runtime + "/" + path;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0;
    ::close(fd);
    return ok;
}

bool WaylandPluginInstalled() {
    QStringList folders = {QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const QString& p : QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(u':'))
        if (!p.isEmpty()) folders << p;
    for (const QString& f : folders)
        if (!QDir(f + QStringLiteral("/platforms"))
                 .entryList({QStringLiteral("libqwayland*.so")}, QDir::Files)
                 .isEmpty())
            return true;
    return false;
}

} // namespace

DisplayFacts ProbeDisplays() {
    DisplayFacts f;
    if (const char* qpa = std::getenv("QT_QPA_PLATFORM")) f.qtPlatform = qpa;
    f.sessionType = Env("XDG_SESSION_TYPE");
    f.desktop = Env("XDG_CURRENT_DESKTOP") + ":" + Env("XDG_SESSION_DESKTOP");
    f.xName = Env("DISPLAY");
    f.waylandName = Env("WAYLAND_DISPLAY").empty() ? "wayland-0" : Env("WAYLAND_DISPLAY");
    // Only what the choice can use is looked at: a platform named outright is checked alone.
    const std::string named = f.qtPlatform ? *f.qtPlatform : "";
    const bool any = named.empty();
    if (any || named.find("xcb") != std::string::npos) f.xReachable = XAnswers();
    if (any || named.find("wayland") != std::string::npos) {
        f.waylandReachable = WaylandAnswers(f.waylandName);
        f.waylandPlugin = WaylandPluginInstalled();
    }
    return f;
}

} // namespace orvel
