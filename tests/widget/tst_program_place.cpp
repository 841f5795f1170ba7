// The default object file: beside a portable copy in the user's own folder, in the per-user data
// folder for a program that the system or an install prefix holds, whoever runs it.
#include "forms/ObjectFileChoice.h"
#include "os/SystemFolder.h"
#include "run/ProgramPlace.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;

namespace {

class NoFiles final : public FileSystem {
public:
    bool FileExists(const std::string&) override { return false; }
    bool RemoveFile(const std::string&) override { return false; }
};

} // namespace

class TestProgramPlace : public QObject {
    Q_OBJECT
private slots:
    void systemFolders_data();
    void systemFolders();
    void foreignFolderIsTheSystems();
    void installedProgramUsesTheDataFolder();
    void chooserMakesTheDataFolder();
};

void TestProgramPlace::systemFolders_data() {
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

void TestProgramPlace::systemFolders() {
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
    QCOMPARE(os::FolderBelongsToSystem(path.toStdString()), system);

    // A link in the user's folder is judged by where it leads.
    const QString link = dir.filePath("link");
    QVERIFY(QFile::link(path, link) || folder.startsWith("gone"));
    if (!folder.startsWith("gone")) QCOMPARE(os::FolderBelongsToSystem(link.toStdString()), system);
}

void TestProgramPlace::foreignFolderIsTheSystems() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("other");
    QVERIFY(QDir().mkpath(path));
    QVERIFY(!os::FolderBelongsToSystem(path.toStdString()));
    // Root may write everywhere, so a folder that another user owns tells it; a user is kept
    // out by the missing write permission.
    if (::geteuid() == 0)
        QCOMPARE(::chown(path.toLocal8Bit().constData(), 65534, 65534), 0);
    else
        QCOMPARE(::chmod(path.toLocal8Bit().constData(), 0555), 0);
    QVERIFY(os::FolderBelongsToSystem(path.toStdString()));
    ::chmod(path.toLocal8Bit().constData(), 0755);
}

void TestProgramPlace::installedProgramUsesTheDataFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath("usr/bin"), portable = dir.filePath("OrvelBS-2");
    const QString data = dir.filePath("data/OrvelBS/OrvelBS");
    QVERIFY(QDir().mkpath(bin) && QDir().mkpath(portable));

    const ProgramPlace installed{bin.toStdString(), "OrvelBS", data.toStdString()};
    QCOMPARE(installed.DefaultFolder(), data.toStdString());
    QVERIFY(!QFileInfo(data).exists()); // a question about a place makes nothing
    QCOMPARE(installed.RunDefaultDataFile(), (data + "/OrvelBS.dat").toStdString());
    QCOMPARE(installed.ChooserDefaultDataFile(), (data + "/OrvelBS.dat").toStdString());

    const ProgramPlace copy{portable.toStdString(), "orvel", data.toStdString()};
    QCOMPARE(copy.RunDefaultDataFile(), (portable + "/orvel.dat").toStdString());
    QCOMPARE(copy.ChooserDefaultDataFile(), (portable + "/OrvelBS.dat").toStdString());
}

void TestProgramPlace::chooserMakesTheDataFolder() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bin = dir.filePath("usr/bin"), data = dir.filePath("data/OrvelBS/OrvelBS");
    QVERIFY(QDir().mkpath(bin));
    MemorySettings settings;
    NoFiles files;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    saveDialog.answer.reset();
    Services services{
        settings,          files,
        messages,          saveDialog,
        NumberLocale{"."}, ProgramPlace{bin.toStdString(), "OrvelBS", data.toStdString()}};
    ChooseObjectFile(services);
    // The dialog opens in the data folder, which is there by then.
    QCOMPARE(saveDialog.askedFolder, data.toStdString());
    QVERIFY(QFileInfo(data).isDir());
}

QTEST_MAIN(TestProgramPlace)
#include "tst_program_place.moc"
