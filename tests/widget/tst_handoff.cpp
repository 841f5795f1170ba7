#include "platform/Handoff.h"

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

using namespace orvel;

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
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, 15000);
        t.join();
        return finished;
    }

    QTemporaryDir dir_;
    std::string path_;
    std::vector<unsigned long> taken_, dropped_;
    bool refuse_ = false;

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
        ::setenv("DISPLAY", ":42", 1);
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
        QVERIFY(QTest::qWaitFor([&] { return !dropped_.empty(); }, 5000));
        QCOMPARE(dropped_, (std::vector<unsigned long>{0x77}));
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
