// The default object file: beside a portable copy in the user's own folder, in the per-user data
// folder for a program that the system or an install prefix holds, whoever runs it.
#include "platform/ProgramPaths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;

class TestProgramPaths : public QObject {
    Q_OBJECT
private slots:
    void systemFolders_data();
    void systemFolders();
    void foreignFolderIsTheSystems();
    void installedProgramUsesTheDataFolder();
};

void TestProgramPaths::systemFolders_data() {
    QTest::addColumn<QString>("folder"); // relative: made inside a fresh temporary folder
    QTest::addColumn<bool>("system");
    QTest::newRow("own folder") << "saver" << false;
    QTest::newRow("own folder named like a tree") << "home/usr/opt" << false;
    QTest::newRow("prefix bin") << "prefix/bin" << true;
    QTest::newRow("prefix sbin") << "prefix/sbin" << true;
    QTest::newRow("prefix libexec") << "prefix/libexec/xscreensaver" << true;
    QTest::newRow("scratch root usr") << "root/usr/games" << false; // the tree test is absolute
    QTest::newRow("scratch root usr bin") << "root/usr/bin" << true;
    QTest::newRow("system bin") << "/usr/bin" << true;
    QTest::newRow("system usr") << "/usr" << true;
    QTest::newRow("merged bin") << "/bin" << true;
    QTest::newRow("opt") << "/opt" << true;
    QTest::newRow("missing") << "gone/nowhere" << true;
}

void TestProgramPaths::systemFolders() {
    QFETCH(QString, folder);
    QFETCH(bool, system);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = folder;
    if (!folder.startsWith('/')) {
        path = dir.filePath(folder);
        if (!folder.startsWith("gone")) QVERIFY(QDir().mkpath(path));
    } else if (!QFileInfo::exists(folder)) {
        QSKIP("no such system folder here");
    }
    QCOMPARE(FolderBelongsToSystem(path.toStdString()), system);

    // A link in the user's folder is judged by where it leads.
    const QString link = dir.filePath("link");
    QVERIFY(QFile::link(path, link) || folder.startsWith("gone"));
    if (!folder.startsWith("gone")) QCOMPARE(FolderBelongsToSystem(link.toStdString()), system);
}

void TestProgramPaths::foreignFolderIsTheSystems() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("other");
    QVERIFY(QDir().mkpath(path));
    QVERIFY(!FolderBelongsToSystem(path.toStdString()));
    // Root may write everywhere, so a folder that another user owns tells it; a user is kept
    // out by the missing write permission.
    if (::geteuid() == 0)
        QCOMPARE(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0);
    else
        QCOMPARE(::chmod(path.toLocal8Bit().constData(), 0555), 0);
    QVERIFY(FolderBelongsToSystem(path.toStdString()));
    ::chmod(path.toLocal8Bit().constData(), 0755);
}

void TestProgramPaths::installedProgramUsesTheDataFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath("usr/bin"), portable = dir.filePath("OrvelBS-2");
    const QString data = dir.filePath("data/OrvelBS/OrvelBS");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(portable));

    const ProgramPaths installed{bin.toStdString(), "OrvelBS", data.toStdString()};
    QCOMPARE(installed.DefaultFolder(), data.toStdString());
    QVERIFY(QFileInfo(data).isDir()); // made on first use, so the save finds it
    QCOMPARE(installed.RunDefaultDataFile(), (data + "/OrvelBS.dat").toStdString());
    QCOMPARE(installed.ChooserDefaultDataFile(), (data + "/OrvelBS.dat").toStdString());

    const ProgramPaths copy{portable.toStdString(), "orvel", data.toStdString()};
    QCOMPARE(copy.RunDefaultDataFile(), (portable + "/orvel.dat").toStdString());
    QCOMPARE(copy.ChooserDefaultDataFile(), (portable + "/OrvelBS.dat").toStdString());
}

QTEST_MAIN(TestProgramPaths)
#include "tst_program_paths.moc"
