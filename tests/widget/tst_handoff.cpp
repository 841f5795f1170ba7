#include "platform/Handoff.h"
#include "run/HandoffProtocol.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace orvel;

// How long a wait for the other side may take before the test calls it a hang: far above what
// the slowest loaded machine needs, well below ctest's limit for the whole program.
constexpr int kHangBoundMs = 60000;

// The meeting of the copies over the socket: the owner (here, on the test's event loop) and a
// later copy (on a thread of its own, since its calls wait for the owner's answers).
class tst_handoff : public QObject {
    Q_OBJECT

    // Runs client on a thread while the owner's events are served; true when it finished.
    static bool Serve(const std::function<void()>& client) {
        std::atomic<bool> done{false};
        std::thread t([&] {
            client();
            done = true;
        });
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, kHangBoundMs);
        t.join();
        return finished;
    }

    QTemporaryDir dir_;
    std::string path_;
    std::vector<unsigned long> taken_, dropped_;
    bool refuse_ = false;

    // A raw connection, as any program of the user could make one.
    int Connect() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        std::strcpy(addr.sun_path, path_.c_str());
        if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }
    static void Send(int fd, const std::string& bytes) {
        QCOMPARE(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL),
                 static_cast<ssize_t>(bytes.size()));
    }
    // What the owner sends until it closes the connection or goes quiet (served meanwhile).
    static std::string Answer(int fd, bool& closed) {
        std::string got;
        closed = false;
        (void)QTest::qWaitFor( // what came until it went quiet is the answer
            [&] {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 0) <= 0) return false;
                char buf[256];
                const ssize_t n = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
                if (n <= 0) {
                    closed = n == 0 || errno == ECONNRESET;
                    return closed;
                }
                got.append(buf, static_cast<std::size_t>(n));
                return false;
            },
            1500);
        return got;
    }

    std::unique_ptr<HandoffServer> MakeServer() {
        auto s = std::make_unique<HandoffServer>(
            path_,
            [this](unsigned long id, std::string& error) {
                if (refuse_) {
                    error = "kaputt";
                    return false;
                }
                taken_.push_back(id);
                return true;
            },
            [this](unsigned long id) { dropped_.push_back(id); });
        std::string error;
        if (!s->Listen(error)) qFatal("Listen: %s", error.c_str());
        return s;
    }

private slots:
    void init() {
        QVERIFY(dir_.isValid());
        path_ = HandoffSocketPath(dir_.path().toStdString());
        QVERIFY(!path_.empty());
        taken_.clear();
        dropped_.clear();
        refuse_ = false;
        qputenv("DISPLAY", QByteArray(":42"));
    }

    void handReleaseAndTheOwnersEnd() {
        // A socket left by an ended owner is replaced.
        QFile stale(QString::fromStdString(path_));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();
        auto server = MakeServer();

        HandoffClient first, second;
        HandoffClient::Result r1{}, r2{};
        std::string why;
        QVERIFY(Serve([&] { r1 = first.Hand(path_, ":42", 0x200001, why); }));
        QVERIFY(Serve([&] { r2 = second.Hand(path_, ":42", 0, why); })); // 0: the root window
        QCOMPARE(r1, HandoffClient::Result::Handed);
        QCOMPARE(r2, HandoffClient::Result::Handed);
        QCOMPARE(taken_, (std::vector<unsigned long>{0x200001, 0}));

        // Taking the window back: the owner has dropped it when Release returns.
        QVERIFY(Serve([&] { first.Release(); }));
        QCOMPARE(dropped_, (std::vector<unsigned long>{0x200001}));

        // The owner ends: the waiting copy learns it (and the window is dropped once).
        bool signalled = true;
        std::thread waiter([&] { signalled = second.WaitWhileOwnerRuns(); });
        QTest::qWait(100);
        server->Close();
        waiter.join();
        QVERIFY(!signalled);
        QCOMPARE(dropped_, (std::vector<unsigned long>{0x200001, 0}));
        QVERIFY(!QFile::exists(QString::fromStdString(path_)));

        HandoffClient late;
        QCOMPARE(late.Hand(path_, ":42", 0x5, why), HandoffClient::Result::NoOwner);
    }

    void aCopyThatEndsDropsItsWindow() {
        auto server = MakeServer();
        std::string why;
        {
            HandoffClient copy;
            HandoffClient::Result r{};
            QVERIFY(Serve([&] { r = copy.Hand(path_, ":42", 0x77, why); }));
            QCOMPARE(r, HandoffClient::Result::Handed);
        } // killed or ended without a word: its connection closes
        QVERIFY(QTest::qWaitFor([&] { return !dropped_.empty(); }, kHangBoundMs));
        QCOMPARE(dropped_, (std::vector<unsigned long>{0x77}));
    }

    void namesOfTheSameServer() {
        auto server = MakeServer();
        std::string why;
        for (const char* display : {":42.0", ":42.1", "unix:42", "localhost:42.0"}) {
            HandoffClient copy;
            HandoffClient::Result r{};
            QVERIFY(Serve([&] { r = copy.Hand(path_, display, 0x10, why); }));
            QVERIFY2(r == HandoffClient::Result::Handed, (display + (" " + why)).c_str());
        }
    }

    // Whatever a peer sends, each line gets its answer, a line longer than any request drops
    // it at once, and the owner serves only a handful of peers, of which idle ones give way.
    void hostilePeers() {
        auto server = MakeServer();
        bool closed = false;
        const int unknown = Connect();
        QVERIFY(unknown >= 0);
        Send(unknown, "HALLO\nWINDOW :42\nRELEASE\n");
        QCOMPARE(Answer(unknown, closed),
                 std::string("ERR Unverständliche Anfrage.\nERR Unverständliche Anfrage.\n"
                             "RELEASED\n"));
        QVERIFY(!closed);
        ::close(unknown);

        const int flood = Connect();
        QVERIFY(flood >= 0);
        Send(flood, std::string(kHandoffMaxLine, 'A')); // the limit itself is still a line
        Answer(flood, closed);
        QVERIFY(!closed);
        Send(flood, "A"); // one byte more
        QCOMPARE(Answer(flood, closed), std::string());
        QVERIFY(closed);
        ::close(flood);

        // Connections that hand no window give way: beyond the limit the longest idle one is
        // dropped for the new one, so that a flood of them never keeps out a real copy.
        std::vector<int> idle;
        for (std::size_t i = 0; i < HandoffServer::kMaxPeers + 4; ++i) {
            idle.push_back(Connect());
            QVERIFY(idle.back() >= 0);
            QCoreApplication::processEvents(); // the owner's turn: it accepts
        }
        QVERIFY(QTest::qWaitFor([&] { return server->PeerCount() == HandoffServer::kMaxPeers; },
                                kHangBoundMs));
        QCOMPARE(Answer(idle.front(), closed), std::string());
        QVERIFY(closed);
        HandoffClient real;
        HandoffClient::Result r{};
        std::string why;
        QVERIFY(Serve([&] { r = real.Hand(path_, ":42", 0x99, why); }));
        QVERIFY2(r == HandoffClient::Result::Handed, why.c_str());
        QVERIFY(server->PeerCount() <= HandoffServer::kMaxPeers);
        // The rest go once they have been idle for the limit; the real copy stays.
        QVERIFY(QTest::qWaitFor([&] { return server->PeerCount() == 1; },
                                HandoffServer::kIdleLimitMs + kHangBoundMs));
        for (int fd : idle) ::close(fd);

        // Where every place holds a window, a new connection is told why and closed.
        std::vector<std::unique_ptr<HandoffClient>> copies;
        for (std::size_t i = 1; i < HandoffServer::kMaxPeers; ++i) {
            copies.push_back(std::make_unique<HandoffClient>());
            QVERIFY(Serve([&] { r = copies.back()->Hand(path_, ":42", 0x100 + i, why); }));
            QCOMPARE(r, HandoffClient::Result::Handed);
        }
        const int late = Connect();
        QVERIFY(late >= 0);
        const std::string refused = Answer(late, closed);
        QVERIFY2(refused.rfind("ERR ", 0) == 0, refused.c_str());
        QVERIFY(closed);
        ::close(late);
        QCOMPARE(server->PeerCount(), HandoffServer::kMaxPeers);
        copies.clear();
        real.Release();
        QVERIFY(QTest::qWaitFor([&] { return server->PeerCount() == 0; }, kHangBoundMs));
    }

    void refusals() {
        auto server = MakeServer();
        HandoffClient copy;
        HandoffClient::Result r{};
        std::string why;
        QVERIFY(Serve([&] { r = copy.Hand(path_, ":7", 0x77, why); }));
        QCOMPARE(r, HandoffClient::Result::Refused);
        QVERIFY2(why.find("\":7\"") != std::string::npos, why.c_str());
        refuse_ = true;
        QVERIFY(Serve([&] { r = copy.Hand(path_, ":42", 0x77, why); }));
        QCOMPARE(r, HandoffClient::Result::Refused);
        QCOMPARE(why, std::string("kaputt"));
        QVERIFY(taken_.empty());
        QVERIFY(dropped_.empty());
    }
};

QTEST_GUILESS_MAIN(tst_handoff)
#include "tst_handoff.moc"
