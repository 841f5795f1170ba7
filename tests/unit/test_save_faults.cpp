// The German reason a failed save gives for each fault the disk can raise.
#include "FreshFolder.h"
#include "state/ObjectFile.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace orvel;

TEST(SaveFaults, EachFaultHasItsReason) {
    const struct {
        FileStatus status;
        int error;
        const char* reason;
    } cases[] = {
        {FileStatus::WriteFailed, ENOSPC, "Auf dem Datenträger ist nicht genug Platz."},
#ifdef EDQUOT
        {FileStatus::WriteFailed, EDQUOT, "Auf dem Datenträger ist nicht genug Platz."},
#endif
        {FileStatus::WriteFailed, EROFS, "Der Datenträger ist schreibgeschützt."},
        {FileStatus::NotWritable, EROFS, "Der Datenträger ist schreibgeschützt."},
        {FileStatus::NotWritable, EACCES, "Die Datei darf nicht überschrieben werden."},
        {FileStatus::WriteFailed, EACCES, "In den Ordner darf nicht geschrieben werden."},
        {FileStatus::WriteFailed, EPERM, "In den Ordner darf nicht geschrieben werden."},
        {FileStatus::FolderMissing, ENOENT, "Der Ordner existiert nicht."},
        {FileStatus::FolderMissing, EROFS,
         "Der Ordner existiert nicht und kann nicht angelegt werden: Der Datenträger ist "
         "schreibgeschützt."},
        {FileStatus::WriteFailed, ENAMETOOLONG, "Der Name ist zu lang."},
        {FileStatus::WriteFailed, EIO, "Fehler aufgetreten."},
        {FileStatus::UnsafeLink, 0, "Verknüpfung, die ein anderer Benutzer"},
    };
    for (const auto& c : cases) {
        const std::string text = DescribeFileError(c.status, c.error, "/x/y.dat", true);
        EXPECT_NE(text.find(c.reason), std::string::npos) << text;
        EXPECT_NE(text.find("\"/x/y.dat\""), std::string::npos) << text;
        EXPECT_NE(text.find("Die bisherige Datei bleibt unverändert."), std::string::npos) << text;
    }
}

TEST(SaveFaults, MissingFolderIsReportedAndNothingIsCreated) {
    const test::FreshFolder parent;
    const std::string folder = parent / "no-such-folder";
    const SaveResult r = SaveObjectFile(folder + "/a.dat", {ObjectRecord{}}, 1);
    EXPECT_EQ(r.status, FileStatus::FolderMissing);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_FALSE(test::PathExists(folder));
}

// The system's own texts are English: every errno gets a German sentence, or its number.
TEST(SaveFaults, NoEnglishSystemTextInMessages) {
    for (int error = 1; error < 134; ++error) {
        const std::string text = DescribeFileError(FileStatus::WriteFailed, error, "/x", true);
        EXPECT_EQ(text.find(std::strerror(error)), std::string::npos) << text;
    }
    EXPECT_NE(DescribeFileError(FileStatus::WriteFailed, 4242, "/x", true).find("4242"),
              std::string::npos);
}

// A path of any length is quoted cut, so the message stays readable.
TEST(SaveFaults, LongPathsAreCutInMessages) {
    const std::string path = "/" + std::string(100000, 'a') + ".dat";
    const std::string text = DescribeFileError(FileStatus::WriteFailed, ENOSPC, path, true);
    EXPECT_LT(text.size(), 600u);
    EXPECT_NE(text.find("…"), std::string::npos);
    EXPECT_NE(text.find("nicht genug Platz"), std::string::npos);
}
