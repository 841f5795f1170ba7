/*
 * Lets a later copy of the program pass a window to the copy already running, over a Unix stream
 * socket that carries newline-terminated text. The client sends WINDOW with display and id, waits
 * for OK or ERR, and after OK keeps the connection open, because the open connection stands for
 * the claim on the window. The server is driven by Qt socket notifiers; it calls take_ for a
 * request, and drop_ when the peer sends RELEASE, disconnects or the server closes.
 */
#include "platform/Handoff.h"

#include "platform/SignalStop.h"
#include "run/WindowId.h"

#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace orvel {
namespace {

constexpr std::size_t kMaxLine = 512;

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    // On Linux sun_path holds 108 bytes: a path of 107 characters fits with its terminating zero,
    // one of 108 is refused rather than cut short.
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SendLine(int fd, const std::string& line) {
    const std::string out = line + "\n";
    std::size_t done = 0;
    while (done < out.size()) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would end the process. A partial send goes on from done.
        const ssize_t n = ::send(fd, out.data() + done, out.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return; // the peer went; its end is seen on the next read
        done += static_cast<std::size_t>(n);
    }
}

// One line from fd within the time, or nothing (timeout, end of the connection, a signal:
// stopped is set for the last).
std::optional<std::string> ReadLine(int fd, int milliseconds, bool& stopped) {
    using namespace std::chrono;
    // The deadline covers the whole line, so a peer that trickles single bytes cannot extend it.
    const auto until = steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::string line;
    stopped = false;
    for (;;) {
        if (SignalStop::Received()) {
            stopped = true;
            return std::nullopt;
        }
        const auto left = duration_cast<std::chrono::milliseconds>(until - steady_clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd p{fd, POLLIN, 0};
        // Waits at most 100 ms at a time, so that a stop signal arriving just before poll is still
        // noticed at the next round.
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (r <= 0) continue;
        char c;
        // Reading byte by byte leaves anything after the newline in the socket for the next
        // reader.
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        // A line of 512 characters still passes; a 513th before the newline gives up.
        if (line.size() >= kMaxLine) return std::nullopt;
        line += c;
    }
}

} // namespace

// An empty result means that the path does not fit a socket address; Listen and Hand both fail on
// an empty path.
std::string HandoffSocketPath(const std::string& folder) {
    const std::string path = folder + "/OrvelBS.sock";
    sockaddr_un addr;
    return FillAddress(path, addr) ? path : std::string();
}

// ---- the owner's side

struct HandoffServer::Peer {
    QSocketNotifier* notifier = nullptr;
    std::string pending; // bytes of an unfinished line
    unsigned long window = 0;
    // Needed beside window, because 0 is a valid claim and cannot mean "none".
    bool hasWindow = false;
};

HandoffServer::HandoffServer(std::string socketPath, Take take, Drop drop)
    : path_(std::move(socketPath)), take_(std::move(take)), drop_(std::move(drop)) {}

// Closing calls drop_ for each window still held, so whatever that callback uses must outlive the
// server.
HandoffServer::~HandoffServer() {
    Close();
}

bool HandoffServer::Listen(std::string& error) {
    sockaddr_un addr;
    if (!FillAddress(path_, addr)) {
        error = "Der Pfad des Sockets ist zu lang.";
        return false;
    }
    // Non-blocking, because Accept loops until accept4 fails; a blocking socket would hang the
    // event loop there.
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The lock is ours, so a socket there is one an ended owner left.
    ::unlink(path_.c_str());
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        // The error text is taken before close, which may change errno.
        error = std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    listenNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    return true;
}

void HandoffServer::Close() {
    // The socket file is removed only while this server listens, so a second Close, or one after a
    // failed Listen, leaves the path alone.
    if (listenFd_ >= 0) {
        // The notifier goes before its descriptor is closed, so Qt never watches a closed or
        // reused number.
        delete listenNotifier_;
        listenNotifier_ = nullptr;
        ::close(listenFd_);
        ::unlink(path_.c_str());
        listenFd_ = -1;
    }
    while (!peers_.empty()) Forget(peers_.begin()->first);
}

void HandoffServer::Accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        // The folder is the user's own; a peer of another user (only root could reach it)
        // is not served all the same.
        ucred cred{};
        socklen_t len = sizeof cred;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || cred.uid != ::getuid()) {
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        // The callback holds the descriptor and not the Peer, so that Read finds the peer through
        // the map.
        connect(peer->notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
        peers_[fd] = std::move(peer);
    }
}

void HandoffServer::Read(int fd) {
    char buf[256];
    for (;;) {
        const auto it = peers_.find(fd);
        if (it == peers_.end()) return;
        Peer& peer = *it->second;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) { // the copy ended: its window is no longer ours to draw into
            Forget(fd);
            return;
        }
        // A read may bring part of a line or several lines. After "WIN" and then "DOW :0
        // 0x1a\nREL", one request is handled and "REL" stays pending.
        peer.pending.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        while ((nl = peer.pending.find('\n')) != std::string::npos) {
            const std::string line = peer.pending.substr(0, nl);
            peer.pending.erase(0, nl + 1);
            // A peer holds one window at a time: a second WINDOW before RELEASE matches neither
            // branch and gets no answer.
            if (line.rfind("WINDOW ", 0) == 0 && !peer.hasWindow) {
                const std::string rest = line.substr(7);
                // The last blank separates the id, so the display may itself contain blanks: ":0
                // 0x1a" splits at 2 into ":0" and "0x1a". Without a blank, npos + 1 wraps to 0, so
                // the substr below stays valid and the request is then refused.
                const std::size_t blank = rest.rfind(' ');
                const std::string display =
                    blank == std::string::npos ? std::string() : rest.substr(0, blank);
                const auto id = ParseWindowId(rest.substr(blank + 1));
                const char* ours = std::getenv("DISPLAY");
                std::string error;
                // A plain "0" is accepted even if ParseWindowId yields nothing for it, and reaches
                // take_ as 0.
                if (blank == std::string::npos || (!id && rest.substr(blank + 1) != "0")) {
                    error = "Unverständliche Anfrage.";
                } else if (display != (ours ? ours : "")) {
                    error = "Der erste OrvelBS zeichnet auf dem Display \"" +
                            std::string(ours ? ours : "") + "\", nicht auf \"" + display + "\".";
                } else if (take_(id.value_or(0), error)) {
                    peer.window = id.value_or(0);
                    peer.hasWindow = true;
                    SendLine(fd, "OK");
                    continue;
                }
                // After a refusal the peer stays connected without a window, and may ask again.
                SendLine(fd, "ERR " + error);
            } else if (line == "RELEASE") {
                // The window is dropped before the answer, so a client that reads RELEASED knows
                // it has been given up. Clearing hasWindow keeps Forget from dropping it twice.
                if (peer.hasWindow) drop_(peer.window);
                peer.hasWindow = false;
                SendLine(fd, "RELEASED");
            }
            if (peer.pending.size() > kMaxLine) {
                Forget(fd);
                return;
            }
        }
    }
}

void HandoffServer::Forget(int fd) {
    const auto it = peers_.find(fd);
    if (it == peers_.end()) return;
    // The entry leaves the map before drop_ runs, so a nested Forget for the same descriptor finds
    // nothing. The descriptor is closed last, when its number can be reused without meeting the
    // old entry.
    std::unique_ptr<Peer> peer = std::move(it->second);
    peers_.erase(it);
    delete peer->notifier;
    if (peer->hasWindow) drop_(peer->window);
    ::close(fd);
}

// ---- a later copy's side

HandoffClient::~HandoffClient() {
    if (fd_ >= 0) ::close(fd_);
}

// NoOwner covers an unusable path, a failed connect, a timeout, a lost connection and an unknown
// answer alike; message is set only for Refused.
HandoffClient::Result HandoffClient::Hand(const std::string& socketPath, const std::string& display,
                                          unsigned long window, std::string& message) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    sockaddr_un addr;
    if (!FillAddress(socketPath, addr)) return Result::NoOwner;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return Result::NoOwner;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return Result::NoOwner;
    }
    char id[32];
    // 26 is sent as "0x1a" and 0 as "0", the form the server compares against.
    std::snprintf(id, sizeof id, window ? "0x%lx" : "%lu", window); // 0: the root window
    SendLine(fd, "WINDOW " + display + " " + id);
    // The owner answers between two of its frames, which take long at large counts.
    bool stopped = false;
    const std::optional<std::string> answer = ReadLine(fd, 20000, stopped);
    if (answer && *answer == "OK") {
        // Keeping the descriptor keeps the claim; closing it would make the server drop the
        // window.
        fd_ = fd;
        return Result::Handed;
    }
    ::close(fd);
    if (stopped) return Result::Stopped;
    if (answer && answer->rfind("ERR ", 0) == 0) {
        message = answer->substr(4);
        return Result::Refused;
    }
    return Result::NoOwner;
}

// Returns true on a stop signal, with the connection still open for Release, and false when the
// owner is gone or poll fails.
bool HandoffClient::WaitWhileOwnerRuns() {
    for (;;) {
        if (SignalStop::Received()) return true;
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, 200);
        if (r < 0 && errno != EINTR) return false;
        if (r <= 0) continue;
        char c;
        // Bytes that arrive here are discarded; only the end of the connection or a real error
        // counts.
        const ssize_t n = ::recv(fd_, &c, 1, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
            ::close(fd_);
            fd_ = -1;
            return false;
        }
    }
}

void HandoffClient::Release() {
    if (fd_ < 0) return;
    SendLine(fd_, "RELEASE");
    using namespace std::chrono;
    // Waits up to two seconds for the owner to let go of the window. Unlike ReadLine, this loop
    // does not look at SignalStop, so it still waits for the answer after a stop signal.
    const auto until = steady_clock::now() + seconds(2);
    std::string line;
    while (steady_clock::now() < until) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0) continue;
        char c;
        const ssize_t n = ::recv(fd_, &c, 1, 0);
        if (n <= 0) break;
        if (c == '\n') {
            if (line == "RELEASED") break;
            // Any other line is skipped, such as an answer that was still on its way.
            line.clear();
        } else if (line.size() < kMaxLine) {
            line += c;
        }
    }
    ::close(fd_);
    fd_ = -1;
}

} // namespace orvel
