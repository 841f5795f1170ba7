#include "platform/Handoff.h"

#include "platform/SignalStop.h"
#include "run/HandoffProtocol.h"
#include "run/WindowId.h"

#include <QSocketNotifier>
#include <QTimer>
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
#include <vector>

namespace orvel {
namespace {

constexpr std::size_t kMaxLine = kHandoffMaxLine;

bool FillAddress(const std::string& path, sockaddr_un& addr) {
    addr = {};
    addr.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    return true;
}

void SendLine(int fd, const std::string& line) {
    const std::string out = line + "\n";
    std::size_t done = 0;
    while (done < out.size()) {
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
        const int r = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 100)));
        if (r < 0 && errno != EINTR) return std::nullopt;
        if (r <= 0) continue;
        char c;
        const ssize_t n = ::recv(fd, &c, 1, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        if (c == '\n') return line;
        if (line.size() >= kMaxLine) return std::nullopt;
        line += c;
    }
}

} // namespace

std::string HandoffSocketPath(const std::string& folder) {
    const std::string path = folder + "/OrvelBS.sock";
    sockaddr_un addr;
    return FillAddress(path, addr) ? path : std::string();
}

// ---- the owner's side

struct HandoffServer::Peer {
    QSocketNotifier* notifier = nullptr;
    std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
    LineReader reader; // the unfinished line, never more than kHandoffMaxLine bytes
    unsigned long window = 0;
    bool hasWindow = false;
};

HandoffServer::HandoffServer(std::string socketPath, Take take, Drop drop)
    : path_(std::move(socketPath)), take_(std::move(take)), drop_(std::move(drop)) {}

HandoffServer::~HandoffServer() {
    Close();
}

bool HandoffServer::Listen(std::string& error) {
    sockaddr_un addr;
    if (!FillAddress(path_, addr)) {
        error = "Der Pfad des Sockets ist zu lang.";
        return false;
    }
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listenFd_ < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The lock is ours, so a socket there is one an ended owner left.
    ::unlink(path_.c_str());
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 8) != 0) {
        error = std::strerror(errno);
        ::close(listenFd_);
        listenFd_ = -1;
        return false;
    }
    listenNotifier_ = new QSocketNotifier(listenFd_, QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { Accept(); });
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(kIdleLimitMs / 4);
    connect(idleTimer_, &QTimer::timeout, this, [this] { DropIdle(false); });
    idleTimer_->start();
    return true;
}

void HandoffServer::Close() {
    delete idleTimer_;
    idleTimer_ = nullptr;
    if (listenFd_ >= 0) {
        delete listenNotifier_;
        listenNotifier_ = nullptr;
        ::close(listenFd_);
        ::unlink(path_.c_str());
        listenFd_ = -1;
    }
    while (!peers_.empty()) Forget(peers_.begin()->first);
}

std::size_t HandoffServer::PeerCount() const {
    return peers_.size();
}

// A reply that does not fit into the socket at once: the peer reads none, so it goes.
bool HandoffServer::Reply(int fd, const std::string& line) {
    const std::string out = line + "\n";
    for (;;) {
        const ssize_t n = ::send(fd, out.data(), out.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        return n == static_cast<ssize_t>(out.size());
    }
}

void HandoffServer::Accept() {
    // A few connections per turn of the event loop: a flood of them never holds up a frame.
    for (int turn = 0; turn < 8; ++turn) {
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
        // A host starts one copy per monitor; beyond a handful, connections are refused, so
        // descriptors (and memory for the windows' buffers) are always left for the save.
        if (peers_.size() >= kMaxPeers) DropIdle(true);
        if (peers_.size() >= kMaxPeers) {
            Reply(fd, "ERR Der erste OrvelBS zeichnet schon in " + std::to_string(kMaxPeers) +
                          " Fenster.");
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>();
        peer->notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(peer->notifier, &QSocketNotifier::activated, this, [this, fd] { Read(fd); });
        peers_[fd] = std::move(peer);
    }
}

void HandoffServer::Read(int fd) {
    const auto it = peers_.find(fd);
    if (it == peers_.end()) return;
    Peer& peer = *it->second;
    // One read per turn of the event loop, so that a peer that floods the socket delays a
    // frame by one read at most; the rest waits for the next turn.
    char buf[1024];
    ssize_t n;
    do n = ::recv(fd, buf, sizeof buf, 0);
    while (n < 0 && errno == EINTR);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    std::vector<std::string> lines;
    if (n <= 0 || !peer.reader.Feed(std::string_view(buf, static_cast<std::size_t>(n)), lines)) {
        // The copy ended (its window is no longer ours to draw into), or sent a line longer
        // than any request: it is dropped at once.
        Forget(fd);
        return;
    }
    for (const std::string& line : lines) {
        const HandoffRequest request = ParseHandoffRequest(line);
        std::string answer;
        switch (request.kind) {
        case HandoffRequest::Kind::Window: {
            const char* ours = std::getenv("DISPLAY");
            char host[256] = {};
            if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
            std::string error;
            if (peer.hasWindow) {
                answer = "ERR Diese Kopie hat schon ein Fenster übergeben.";
            } else if (!SameXServer(request.display, ours ? ours : "", host)) {
                answer = "ERR Der erste OrvelBS zeichnet auf dem Display \"" +
                         std::string(ours ? ours : "") + "\", einem anderen X-Server als \"" +
                         request.display + "\".";
            } else if (take_(request.window, error)) {
                peer.window = request.window;
                peer.hasWindow = true;
                answer = "OK";
            } else {
                answer = "ERR " + error;
            }
            break;
        }
        case HandoffRequest::Kind::Release:
            if (peer.hasWindow) drop_(peer.window);
            peer.hasWindow = false;
            answer = "RELEASED";
            break;
        case HandoffRequest::Kind::Unknown:
            answer = "ERR Unverständliche Anfrage.";
            break;
        }
        if (!Reply(fd, answer)) {
            Forget(fd);
            return;
        }
    }
}

void HandoffServer::DropIdle(bool makeRoom) {
    using namespace std::chrono;
    const auto now = steady_clock::now();
    std::vector<int> idle;
    for (const auto& [fd, peer] : peers_)
        if (!peer->hasWindow) idle.push_back(fd);
    // What a peer sent meanwhile is read first: a copy whose request waits in its socket
    // (the owner was busy with a frame) is served, not dropped.
    for (const int fd : idle) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) > 0) Read(fd);
    }
    int oldest = -1;
    for (const int fd : idle) {
        const auto it = peers_.find(fd);
        if (it == peers_.end() || it->second->hasWindow) continue;
        if (now - it->second->since >= milliseconds(kIdleLimitMs)) {
            Forget(fd);
            continue;
        }
        if (oldest < 0 || it->second->since < peers_.at(oldest)->since) oldest = fd;
    }
    if (makeRoom && peers_.size() >= kMaxPeers && oldest >= 0) Forget(oldest);
}

void HandoffServer::Forget(int fd) {
    const auto it = peers_.find(fd);
    if (it == peers_.end()) return;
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
    SendLine(fd, HandoffWindowLine(display, window)); // window 0: the root window
    // The owner answers between two of its frames, which take long at large counts.
    bool stopped = false;
    const std::optional<std::string> answer = ReadLine(fd, 20000, stopped);
    if (answer && *answer == "OK") {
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

bool HandoffClient::WaitWhileOwnerRuns() {
    for (;;) {
        if (SignalStop::Received()) return true;
        pollfd p{fd_, POLLIN, 0};
        const int r = ::poll(&p, 1, 200);
        if (r < 0 && errno != EINTR) return false;
        if (r <= 0) continue;
        char c;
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
            line.clear();
        } else if (line.size() < kMaxLine) {
            line += c;
        }
    }
    ::close(fd_);
    fd_ = -1;
}

} // namespace orvel
