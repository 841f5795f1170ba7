#include "platform/SingleInstance.h"

#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;

// Where the lock lives, whichever variables a host passes on, and what a second copy learns
// from it.
class tst_single_instance : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_; // a fresh one for every case
    std::string Path(const char* name) const { return dir_->path().toStdString() + "/" + name; }
    void Folder(const char* name, mode_t mode) const {
        QVERIFY(::mkdir(Path(name).c_str(), 0700) == 0);
        QVERIFY(::chmod(Path(name).c_str(), mode) == 0);
    }

private slots:
    // The environment is changed through Qt only: QtTest's watchdog thread reads it as each
    // test function starts, under Qt's lock (beside a plain setenv it crashed now and then).
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
        qputenv("XDG_CACHE_HOME", QByteArray(Path("cache").c_str()));
    }

    void folderChoice_data() {
        QTest::addColumn<QString>("runtime"); // "-": not set
        QTest::addColumn<bool>("sessionExists");
        QTest::addColumn<QString>("want");
        QTest::newRow("the runtime folder, set") << "run" << true << "run";
        QTest::newRow("not set: the session folder") << "-" << true << "session";
        QTest::newRow("set empty: the session folder") << "" << true << "session";
        QTest::newRow("not set, no session folder: the cache") << "-" << false << "cache/OrvelBS";
        // A set but untrusted folder is passed over for the user's own cache, never for a
        // folder that other processes share.
        QTest::newRow("set, open to others") << "open" << true << "cache/OrvelBS";
        QTest::newRow("set, inside a folder open to others")
            << "open/run" << true << "cache/OrvelBS";
        QTest::newRow("set, missing") << "missing" << true << "cache/OrvelBS";
    }
    void folderChoice() {
        QFETCH(QString, runtime);
        QFETCH(bool, sessionExists);
        QFETCH(QString, want);
        Folder("run", 0700);
        Folder("open", 0777);
        Folder("open/run", 0700);
        if (sessionExists) Folder("session", 0700);
        if (runtime == "-")
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv(
                "XDG_RUNTIME_DIR",
                QByteArray(runtime.isEmpty() ? "" : Path(runtime.toUtf8().constData()).c_str()));

        SingleInstance first(Path("session"));
        QCOMPARE(first.TryAcquire(), SingleInstance::Result::Acquired);
        QCOMPARE(first.Folder(), Path(want.toUtf8().constData()));
        QVERIFY(QFile::exists(QString::fromStdString(first.Folder() + "/OrvelBS.lock")));
        // One lock for the user: a copy started without the variable meets the first one
        // wherever the first found it in the session folder.
        if (want == "session") {
            qunsetenv("XDG_RUNTIME_DIR");
            SingleInstance other(Path("session"));
            QCOMPARE(other.TryAcquire(), SingleInstance::Result::Held);
        }
    }

    void heldFreedAndTheHoldersRole() {
        Folder("run", 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray(Path("run").c_str()));
        auto holder = std::make_unique<SingleInstance>(Path("session"));
        QCOMPARE(holder->TryAcquire(), SingleInstance::Result::Acquired);
        SingleInstance later(Path("session"));
        QCOMPARE(later.TryAcquire(), SingleInstance::Result::Held);
        QCOMPARE(later.HolderRole(), SingleInstance::Role::Unknown);
        for (auto role : {SingleInstance::Role::Dialog, SingleInstance::Role::Screens,
                          SingleInstance::Role::Host}) {
            holder->SetRole(role);
            QCOMPARE(later.HolderRole(), role);
        }
        holder.reset(); // the holder ends: the lock is free at once
        QCOMPARE(later.TryAcquire(), SingleInstance::Result::Acquired);
        QCOMPARE(later.HolderRole(), SingleInstance::Role::Unknown);
    }

    void noLockPossible() {
        Folder("run", 0700);
        qputenv("XDG_RUNTIME_DIR", QByteArray(Path("run").c_str()));
        Folder("run/OrvelBS.lock", 0700); // something that is no file in its place
        SingleInstance a(Path("session"));
        QCOMPARE(a.TryAcquire(), SingleInstance::Result::Failed);
        QVERIFY2(a.Failure().find("Sperrdatei") != std::string::npos, a.Failure().c_str());

        // No trusted folder at all: the cache folder lies inside one that others may write.
        qputenv("XDG_RUNTIME_DIR", QByteArray(Path("missing").c_str()));
        Folder("shared", 0777);
        qputenv("XDG_CACHE_HOME", QByteArray(Path("shared/cache").c_str()));
        SingleInstance b(Path("session"));
        QCOMPARE(b.TryAcquire(), SingleInstance::Result::Failed);
        QVERIFY2(b.Failure().find(Path("shared")) != std::string::npos, b.Failure().c_str());
    }
};

QTEST_GUILESS_MAIN(tst_single_instance)
#include "tst_single_instance.moc"
