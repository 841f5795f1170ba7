/*
 * Runs ChooseObjectFile against in-memory settings, files, message box and save dialog, then
 * checks what ended up under "Datei", which question was shown and which files are gone. A test
 * scripts the answers of the dialog and the box first, calls the chooser, and reads the results
 * back from the same fakes. The test with real files replaces the fake file system by
 * SystemFileSystem. The last test leaves the chooser out and operates QtSaveFileDialog itself
 * through timers that fire inside its event loop.
 */
#include "forms/ObjectFileChoice.h"
#include "platform/QtSaveFileDialog.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>
#include <set>
#include <sys/stat.h>

using namespace orvel;

namespace {

// Files by path; read-only ones refuse deletion like the real file system.
class FakeFiles final : public FileSystem {
public:
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    bool RemoveFile(const std::string& path) override {
        // Logged before the refusal, so that a test can tell a deletion that was never tried from
        // one that failed.
        deleteCalls.push_back(path);
        if (!files.count(path) || readOnly.count(path)) return false;
        files.erase(path);
        return true;
    }
    // A path counts as existing only through files; readOnly merely blocks its removal, so a
    // read-only file has to be entered in both sets.
    std::set<std::string> files, readOnly;
    std::vector<std::string> deleteCalls;
};

// A file system passed in is borrowed, not owned, and must outlive the fixture; without one the
// fixture's own fakeFiles serve.
struct Fixture {
    explicit Fixture(FileSystem* fs = nullptr)
        : services{settings,   fs ? *fs : fakeFiles, messages,
                   saveDialog, NumberLocale{"."},    paths()} {}
    static ProgramPlace paths() {
        ProgramPlace p;
        p.folder = "/opt/orvel"; // absent, and no data folder to fall back to
        p.baseName = "orvel-saver";
        p.dataFolder = "";
        return p;
    }
    MemorySettings settings;
    FakeFiles fakeFiles;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    // Must stay the last member: its initializer uses the four above, and members are built in the
    // order of their declaration.
    Services services;
};

// The program's chooser stored "Datei".
bool Stored(Services& services) {
    return ChooseObjectFile(services).outcome == ChooserResult::Outcome::Stored;
}

} // namespace

// QtTest runs the private slots as tests and takes the rows of a test from the slot of the same
// name with _data appended. The tests share no state, since each builds what it needs itself.
class TestChooser : public QObject {
    Q_OBJECT
private slots:
    void asksWithFolderNameAndFilter();
    void cancelStoresNothing();
    void newFileIsStoredWithoutQuestion();
    void existingFileAsks_data();
    void existingFileAsks();
    void extensionIsAddedOnlyWithoutOne_data();
    void extensionIsAddedOnlyWithoutOne();
    void realReadOnlyFileStays();
    void realSaveDialogIsConfigured();
};

void TestChooser::asksWithFolderNameAndFilter() {
    Fixture f;
    // No answer stands for a cancelled dialog; what the dialog was asked is recorded all the same.
    f.saveDialog.answer.reset();
    ChooseObjectFile(f.services);
    QCOMPARE(f.saveDialog.askedFolder, f.services.program.DefaultFolder());
    // The chooser proposes the title's name, not the program file's.
    QCOMPARE(f.saveDialog.askedName, f.services.program.DefaultFolder() + "/OrvelBS.dat");
    QCOMPARE(f.saveDialog.askedFilter, std::string("Daten für Orvel-BS (*.dat)"));

    // Once a name is stored, its whole path is proposed in place of the default one.
    f.settings.values["Datei"] = "/srv/wolke.dat";
    ChooseObjectFile(f.services);
    QCOMPARE(f.saveDialog.askedName, std::string("/srv/wolke.dat"));
    QCOMPARE(f.saveDialog.calls, 2);
}

void TestChooser::cancelStoresNothing() {
    Fixture f;
    f.settings.values["Datei"] = "/srv/alt.dat";
    // The old file exists, so a chooser that carried on after the cancel with the stored name
    // would show its question here.
    f.fakeFiles.files = {"/srv/alt.dat"};
    f.saveDialog.answer.reset();
    QVERIFY(!Stored(f.services));
    QCOMPARE(f.settings.values["Datei"], std::string("/srv/alt.dat"));
    QVERIFY(f.messages.shown.empty());
    QVERIFY(f.fakeFiles.deleteCalls.empty());
}

void TestChooser::newFileIsStoredWithoutQuestion() {
    Fixture f;
    f.saveDialog.answer = "/srv/neu.dat";
    QVERIFY(Stored(f.services));
    QCOMPARE(f.settings.values["Datei"], std::string("/srv/neu.dat"));
    QVERIFY(f.messages.shown.empty());
    QVERIFY(f.fakeFiles.deleteCalls.empty());
    QVERIFY(f.fakeFiles.files.empty()); // the chooser creates no file
}

// Storing the name and keeping the file are separate results: No stores the name and keeps the
// file, while Cancel alone leaves the setting as it was.
void TestChooser::existingFileAsks_data() {
    QTest::addColumn<int>("answer"); // -1: the box's preselected button (Enter)
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Yes deletes") << int(MsgButton::Yes) << false << true << false;
    QTest::newRow("No keeps") << int(MsgButton::No) << false << true << true;
    QTest::newRow("Enter keeps") << -1 << false << true << true;
    QTest::newRow("Cancel stops") << int(MsgButton::Cancel) << false << false << true;
    // A file that cannot be deleted does not undo the choice: the name is stored and the file
    // stays.
    QTest::newRow("Yes on read-only") << int(MsgButton::Yes) << true << true << true;
}

void TestChooser::existingFileAsks() {
    QFETCH(int, answer);
    QFETCH(bool, readOnly);
    QFETCH(bool, stored);
    QFETCH(bool, kept);
    Fixture f;
    const std::string path = "/srv/wolke.dat";
    // Differs from the picked path, so that the Cancel row can tell an untouched setting from a
    // newly stored one.
    f.settings.values["Datei"] = "/srv/alt.dat";
    f.fakeFiles.files = {path};
    if (readOnly) f.fakeFiles.readOnly = {path};
    // For -1 no answer is scripted, and the box falls back to its preselected button.
    if (answer >= 0) f.messages.answers = {MsgButton(answer)};
    f.saveDialog.answer = path;

    QCOMPARE(Stored(f.services), stored);
    // One box in every row, so a refused deletion brings up no second message.
    QCOMPARE(f.messages.shown.size(), std::size_t(1));
    const auto& q = f.messages.shown.front();
    QCOMPARE(q.icon, MsgIcon::Question);
    QCOMPARE(q.text, std::string("Datei existiert bereits. Vorhandene Datei neu erstellen?"));
    QVERIFY(
        (q.buttons == std::vector<MsgButton>{MsgButton::Yes, MsgButton::No, MsgButton::Cancel}));
    QCOMPARE(q.preselected, MsgButton::No);
    QCOMPARE(f.settings.values["Datei"], stored ? path : std::string("/srv/alt.dat"));
    QCOMPARE(f.fakeFiles.FileExists(path), kept);
}

void TestChooser::extensionIsAddedOnlyWithoutOne_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::newRow("none") << "/srv/wolke"
                          << "/srv/wolke.dat";
    // Only a dot after the last slash counts: the one in "v1.2" belongs to the folder, so "wolke"
    // still gets its ".dat".
    QTest::newRow("dot in folder only") << "/srv/v1.2/wolke"
                                        << "/srv/v1.2/wolke.dat";
    QTest::newRow("own extension") << "/srv/wolke.bin"
                                   << "/srv/wolke.bin";
    QTest::newRow("already .dat") << "/srv/wolke.dat"
                                  << "/srv/wolke.dat";
    QTest::newRow("two dots") << "/srv/wolke.alt.dat"
                              << "/srv/wolke.alt.dat";
}

void TestChooser::extensionIsAddedOnlyWithoutOne() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    Fixture f;
    f.saveDialog.answer = typed.toStdString();
    ChooseObjectFile(f.services);
    QCOMPARE(QString::fromStdString(f.settings.values["Datei"]), stored);

    // The completed name is the one tested for an existing file.
    Fixture g;
    // For the typed "/srv/wolke" only "/srv/wolke.dat" exists. Testing the name as typed would
    // find nothing, ask nothing and leave the file in place.
    g.fakeFiles.files = {stored.toStdString()};
    g.saveDialog.answer = typed.toStdString();
    g.messages.answers = {MsgButton::Yes};
    ChooseObjectFile(g.services);
    QCOMPARE(g.messages.shown.size(), std::size_t(1));
    QVERIFY(g.fakeFiles.files.empty());
}

void TestChooser::realReadOnlyFileStays() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const std::string readOnly = dir.filePath("fest.dat").toStdString();
    const std::string writable = dir.filePath("frei.dat").toStdString();
    for (const auto& p : {readOnly, writable}) {
        QFile file(QString::fromStdString(p));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // Done after writing, as a file of mode 0444 could no longer be opened for writing by an
    // ordinary user. The mode alone does not prevent deletion: POSIX asks for write permission on
    // the folder, which this user has, so the refusal has to come from the program.
    QCOMPARE(::chmod(readOnly.c_str(), 0444), 0);

    SystemFileSystem files;
    // Both files get the same answer, Yes, so their mode is the only thing that can make the
    // outcomes differ.
    for (const auto& p : {readOnly, writable}) {
        Fixture f(&files);
        f.saveDialog.answer = p;
        f.messages.answers = {MsgButton::Yes};
        QVERIFY(Stored(f.services));
        QCOMPARE(f.messages.shown.size(), std::size_t(1));
        QCOMPARE(f.settings.values["Datei"], p);
    }
    // Kept even when the tests run as root, who may write any file.
    QVERIFY(files.FileExists(readOnly));
    QVERIFY(!files.FileExists(writable));
    ::chmod(readOnly.c_str(), 0644);
}

void TestChooser::realSaveDialogIsConfigured() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Gives the second Ask below an existing file to pick, without which no overwrite question
    // could come up.
    QFile existing(dir.filePath("alt.dat"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    QWidget owner;
    QtSaveFileDialog real(&owner, /*nativeDialog=*/false);
    // Filled in while the dialog is open and compared after Ask has returned.
    struct Seen {
        QWidget* parent = nullptr;
        QStringList filters;
        bool save = false, noOverwriteQuestion = false;
        QString folder;
        QStringList selected;
        bool questionShown = false;
    };

    // Answers the dialog from inside its event loop; a stray overwrite question is closed
    // and recorded rather than left waiting.
    auto answer = [&](Seen& seen, const QString& pick) {
        // The timer fires once Ask runs its event loop, so answer has to be called before Ask. The
        // pick is copied because the caller's temporary is gone by then; seen is a reference so
        // that the findings reach the caller.
        QTimer::singleShot(0, [&seen, pick] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // Without an open file dialog seen keeps its defaults, and the comparisons after Ask
            // fail.
            if (!d) return;
            seen.parent = d->parentWidget();
            seen.filters = d->nameFilters();
            seen.save = d->acceptMode() == QFileDialog::AcceptSave;
            seen.noOverwriteQuestion = d->testOption(QFileDialog::DontConfirmOverwrite);
            seen.folder = d->directory().absolutePath();
            seen.selected = d->selectedFiles();
            if (pick.isEmpty()) {
                d->reject();
                return;
            }
            // Armed before accept, because an overwrite question would block inside that call, and
            // only a timer could still run to close it.
            QTimer::singleShot(200, [&seen] {
                if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    seen.questionShown = true;
                    box->reject();
                }
            });
            d->selectFile(pick);
            // QFileDialog declares accept as protected, so it is called by name through the
            // meta-object; the direct connection runs it at once.
            QMetaObject::invokeMethod(d, "accept", Qt::DirectConnection);
        });
    };

    Seen cancelled;
    answer(cancelled, QString());
    const auto none = real.Ask(dir.path().toStdString(), dir.filePath("OrvelBS.dat").toStdString(),
                               kObjectFileFilter);
    QVERIFY(!none);
    QCOMPARE(cancelled.parent, &owner);
    QCOMPARE(cancelled.filters, QStringList{QString::fromUtf8("Daten für Orvel-BS (*.dat)")});
    QVERIFY(cancelled.save);
    // The chooser asks about an existing file itself, with Yes, No and Cancel; a question from the
    // dialog would make the user answer twice.
    QVERIFY(cancelled.noOverwriteQuestion);
    QCOMPARE(cancelled.folder, QDir(dir.path()).absolutePath());
    QCOMPARE(cancelled.selected, QStringList{dir.filePath("OrvelBS.dat")});

    Seen picked;
    answer(picked, dir.filePath("alt.dat"));
    const auto path = real.Ask(dir.path().toStdString(), "", kObjectFileFilter);
    QVERIFY(!picked.questionShown);
    // A dialog that returned nothing becomes an empty string and fails the comparison.
    QCOMPARE(QString::fromStdString(path.value_or("")), dir.filePath("alt.dat"));
}

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included
// here, after it.
QTEST_MAIN(TestChooser)
#include "tst_chooser.moc"
