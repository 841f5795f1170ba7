#pragma once
#include <QObject>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QSocketNotifier;
class QTimer;

namespace orvel {

// Copies of the saver that a host starts one per monitor meet over a Unix socket in the
// lock's private folder: the copy that holds the lock (the owner) draws the run into every
// window the others hand it. One line per message:
//   later copy -> owner   "WINDOW <display> <id>"   draw into this window too
//                         "RELEASE"                 stop drawing into it (the copy ends)
//   owner -> later copy   "OK" | "ERR <German text>" | "RELEASED"
// Every line gets its answer ("ERR" for one not understood); a line longer than any request
// drops the connection, as does a peer that does not read its answers. A peer that has handed
// no window within kIdleLimit is dropped too, and when every place is taken the longest idle
// one gives way to a new connection: idle connections never keep a real copy out.
// When the owner ends it closes every connection; the later copies then take the lock over.

// The owner's side. take opens a handed window (false, with a German reason, when it
// cannot); drop forgets it.
class HandoffServer : public QObject {
public:
    using Take = std::function<bool(unsigned long window, std::string& error)>;
    using Drop = std::function<void(unsigned long window)>;
    HandoffServer(std::string socketPath, Take take, Drop drop);
    ~HandoffServer() override;

    bool Listen(std::string& error); // replaces a socket left by an ended owner
    void Close();                    // no more windows; every connection is closed
    std::size_t PeerCount() const;

    static constexpr std::size_t kMaxPeers = 16; // connections served at once
    static constexpr int kIdleLimitMs = 2000;    // a real copy hands its window at once

private:
    struct Peer;
    void Accept();
    void Read(int fd);
    void Forget(int fd);
    // Drops the peers without a window that connected more than kIdleLimitMs ago, and with
    // makeRoom, where every place is still taken, the oldest of the others; after reading what
    // they sent meanwhile.
    void DropIdle(bool makeRoom);
    static bool Reply(int fd, const std::string& line);

    std::string path_;
    Take take_;
    Drop drop_;
    int listenFd_ = -1;
    QSocketNotifier* listenNotifier_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    std::map<int, std::unique_ptr<Peer>> peers_;
};

// A later copy's side.
class HandoffClient {
public:
    enum class Result {
        Handed,  // the owner draws into the window now
        NoOwner, // nobody listens (the owner is ending, or draws into its own windows)
        Refused, // the owner cannot draw into it: see the message
        Stopped, // a signal came while waiting
    };
    HandoffClient() = default;
    ~HandoffClient();
    HandoffClient(const HandoffClient&) = delete;
    HandoffClient& operator=(const HandoffClient&) = delete;

    Result Hand(const std::string& socketPath, const std::string& display, unsigned long window,
                std::string& message);
    // Until a signal (true) or the owner's end (false); the window stays handed meanwhile.
    bool WaitWhileOwnerRuns();
    // Takes the window back: the owner stops drawing into it before this returns (or after
    // at most two seconds when it does not answer).
    void Release();

private:
    int fd_ = -1;
};

// The socket's path in the lock's folder, empty when it would be too long for a socket.
std::string HandoffSocketPath(const std::string& folder);

} // namespace orvel
