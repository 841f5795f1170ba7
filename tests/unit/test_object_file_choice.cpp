// The object-file chooser's decisions: what the save dialog is asked, the question for an
// existing file and what each answer stores and deletes.
#include "forms/ObjectFileChoice.h"

#include "FakeSaveFileDialog.h"
#include "MemorySettings.h"
#include "RecordingMessageBox.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace orvel;
using Outcome = ChooserResult::Outcome;

namespace {

// Files by path; read-only ones refuse deletion like the real file system.
class FakeFiles final : public FileSystem {
public:
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    bool RemoveFile(const std::string& path) override {
        ++deleteCalls;
        if (!files.count(path) || readOnly.count(path)) return false;
        files.erase(path);
        return true;
    }
    std::set<std::string> files, readOnly;
    int deleteCalls = 0;
};

struct Chooser {
    ChooserResult Choose() {
        return ChooseObjectFile(services, "/opt/orvel", "/opt/orvel/OrvelBS.dat");
    }
    MemorySettings settings;
    FakeFiles files;
    RecordingMessageBox messages;
    FakeSaveFileDialog saveDialog;
    Services services{settings, files, messages, saveDialog, NumberLocale{"."}, ProgramPlace{}};
};

} // namespace

TEST(ObjectFileChoice, AsksInTheFolderWithTheStoredNameOrTheDefault) {
    Chooser c;
    EXPECT_EQ(c.Choose().outcome, Outcome::Cancelled);
    EXPECT_EQ(c.saveDialog.askedFolder, "/opt/orvel");
    EXPECT_EQ(c.saveDialog.askedName, "/opt/orvel/OrvelBS.dat");
    EXPECT_EQ(c.saveDialog.askedFilter, "Daten für Orvel-BS (*.dat)");
    c.settings.values["Datei"] = "/srv/wolke.dat";
    c.Choose();
    EXPECT_EQ(c.saveDialog.askedName, "/srv/wolke.dat");
    // Cancelled: nothing stored, nothing asked, nothing deleted.
    EXPECT_EQ(c.settings.values, (std::map<std::string, std::string>{{"Datei", "/srv/wolke.dat"}}));
    EXPECT_TRUE(c.messages.shown.empty());
    EXPECT_EQ(c.files.deleteCalls, 0);
}

TEST(ObjectFileChoice, ANewFileIsStoredWithoutAQuestion) {
    Chooser c;
    c.saveDialog.answer = "/srv/neu.dat";
    const ChooserResult r = c.Choose();
    EXPECT_EQ(r.outcome, Outcome::Stored);
    EXPECT_FALSE(r.asked);
    EXPECT_EQ(c.settings.values["Datei"], "/srv/neu.dat");
    EXPECT_TRUE(c.messages.shown.empty());
    EXPECT_TRUE(c.files.files.empty()); // the chooser creates no file
}

TEST(ObjectFileChoice, AnExistingFileIsAskedAbout) {
    const struct {
        std::optional<MsgButton> answer; // none: the preselected button (Enter)
        bool readOnly;
        Outcome outcome;
        bool kept;
    } rows[] = {
        {MsgButton::Yes, false, Outcome::Stored, false},
        {MsgButton::No, false, Outcome::Stored, true},
        {std::nullopt, false, Outcome::Stored, true},
        {MsgButton::Cancel, false, Outcome::QuestionCancelled, true},
        {MsgButton::Yes, true, Outcome::Stored, true},
    };
    for (const auto& row : rows) {
        Chooser c;
        const std::string path = "/srv/wolke.dat";
        c.settings.values["Datei"] = "/srv/alt.dat";
        c.files.files = {path};
        if (row.readOnly) c.files.readOnly = {path};
        if (row.answer) c.messages.answers = {*row.answer};
        c.saveDialog.answer = path;
        const ChooserResult r = c.Choose();
        EXPECT_EQ(r.outcome, row.outcome);
        EXPECT_TRUE(r.asked);
        EXPECT_EQ(r.deleted, !row.kept);
        ASSERT_EQ(c.messages.shown.size(), 1u);
        const auto& q = c.messages.shown.front();
        EXPECT_EQ(q.icon, MsgIcon::Question);
        EXPECT_EQ(q.text, "Datei existiert bereits. Vorhandene Datei neu erstellen?");
        EXPECT_EQ(q.buttons,
                  (std::vector<MsgButton>{MsgButton::Yes, MsgButton::No, MsgButton::Cancel}));
        EXPECT_EQ(q.preselected, MsgButton::No);
        EXPECT_EQ(c.settings.values["Datei"],
                  row.outcome == Outcome::Stored ? path : "/srv/alt.dat");
        EXPECT_EQ(c.files.FileExists(path), row.kept);
    }
}

TEST(ObjectFileChoice, TheExtensionIsAddedOnlyWithoutOne) {
    const struct {
        const char *typed, *stored;
    } rows[] = {
        {"/srv/wolke", "/srv/wolke.dat"},
        {"/srv/v1.2/wolke", "/srv/v1.2/wolke.dat"},
        {"/srv/wolke.bin", "/srv/wolke.bin"},
        {"/srv/wolke.dat", "/srv/wolke.dat"},
        {"/srv/wolke.alt.dat", "/srv/wolke.alt.dat"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(WithDataExtension(row.typed), row.stored);
        // The completed name is the one tested for an existing file.
        Chooser c;
        c.files.files = {row.stored};
        c.saveDialog.answer = row.typed;
        c.messages.answers = {MsgButton::Yes};
        EXPECT_EQ(c.Choose().path, row.stored);
        EXPECT_EQ(c.messages.shown.size(), 1u);
        EXPECT_TRUE(c.files.files.empty());
        EXPECT_EQ(c.settings.values["Datei"], row.stored);
    }
}

TEST(ObjectFileChoice, AStoreThatRefusesThePathIsReported) {
    class Refusing final : public MemorySettings {
        bool Set(const std::string&, const std::string&) override { return false; }
    };
    Refusing refusing;
    Chooser c;
    Services services{refusing,     c.files,           c.messages,
                      c.saveDialog, NumberLocale{"."}, ProgramPlace{}};
    c.saveDialog.answer = "/srv/neu.dat";
    EXPECT_EQ(ChooseObjectFile(services, "/opt/orvel", "/opt/orvel/OrvelBS.dat").outcome,
              Outcome::NotStored);
}
