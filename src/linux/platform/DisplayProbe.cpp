#include "platform/DisplayProbe.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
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

// How long a display server may take to answer before it counts as not there.
constexpr int kAnswerMs = 5000;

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
    if (answer.wait_for(std::chrono::milliseconds(kAnswerMs)) != std::future_status::ready)
        return false;
    return answer.get();
}

// The socket as the Wayland client library finds it: an absolute name, or one in the
// runtime folder ("wayland-0" where none is named). A socket that accepts but never answers
// would hang Qt's start: the compositor is asked for a round trip (wl_display.sync) and must
// answer within the time that an X server has. A connection handed over ready-made
// (WAYLAND_SOCKET) is not used here, since the client library goes on with it; it must be an
// open socket.
void ProbeWayland(DisplayFacts& f) {
    f.waylandReachable = false;
    if (const std::string handed = Env("WAYLAND_SOCKET"); !handed.empty()) {
        char* end = nullptr;
        const long fd = std::strtol(handed.c_str(), &end, 10);
        struct stat st {};
        if (end != handed.c_str() && *end == '\0' && fd >= 0 && fd <= INT_MAX &&
            ::fstat(static_cast<int>(fd), &st) == 0 && S_ISSOCK(st.st_mode))
            f.waylandReachable = true;
        else
            f.waylandSocket = handed;
        return;
    }
    std::string path = f.waylandName;
    if (path.empty() || path[0] != '/') {
        const std::string runtime = Env("XDG_RUNTIME_DIR");
        if (runtime.empty()) return;
        path = runtime + "/" + path;
    }
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof(addr.sun_path)) return;
    std::memcpy(addr.sun_path, path.c_str(), path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ::close(fd);
        return;
    }
    // wl_display (object 1).sync (opcode 0) with a new wl_callback as object 2: the header
    // holds the object, then the size in the upper and the opcode in the lower 16 bits, in
    // the machine's byte order. Any byte back (the callback's "done") is an answer.
    const std::uint32_t sync[3] = {1, 12u << 16, 2};
    bool answered = false;
    if (::send(fd, sync, sizeof sync, MSG_NOSIGNAL) == static_cast<ssize_t>(sizeof sync)) {
        using namespace std::chrono;
        const auto until = steady_clock::now() + milliseconds(kAnswerMs);
        for (;;) {
            const auto left = duration_cast<milliseconds>(until - steady_clock::now()).count();
            if (left <= 0) break;
            pollfd p{fd, POLLIN, 0};
            const int r = ::poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            char byte;
            answered = r > 0 && ::recv(fd, &byte, 1, MSG_DONTWAIT) == 1;
            break;
        }
    }
    ::close(fd);
    f.waylandReachable = answered;
    f.waylandMute = !answered;
}

std::vector<std::string> PlatformPlugins() {
    QStringList folders = {QLibraryInfo::path(QLibraryInfo::PluginsPath)};
    for (const QString& p : QString::fromLocal8Bit(qgetenv("QT_PLUGIN_PATH")).split(u':'))
        if (!p.isEmpty()) folders << p;
    std::vector<std::string> names;
    for (const QString& f : folders)
        for (const QString& file : QDir(f + QStringLiteral("/platforms"))
                                       .entryList({QStringLiteral("libq*.so")}, QDir::Files)) {
            // libqxcb.so: "xcb"
            names.push_back(file.mid(4, file.size() - 7).toStdString());
        }
    return names;
}

bool AnyDevice(const char* folder, const char* prefix) {
    const QStringList found = QDir(QString::fromLatin1(folder))
                                  .entryList({QString::fromLatin1(prefix) + u'*'}, QDir::System);
    return !found.isEmpty();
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
        f.waylandPlugin = WaylandPluginInstalled();
        ProbeWayland(f);
    }
    if (!any) {
        f.platformPlugins = PlatformPlugins();
        f.drmDevice = AnyDevice("/dev/dri", "card");
        f.framebufferDevice = QFileInfo::exists(QStringLiteral("/dev/fb0"));
    }
    return f;
}

} // namespace orvel
