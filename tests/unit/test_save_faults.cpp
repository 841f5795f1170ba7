// The German reason a failed save gives for each fault the disk can raise.
#include "FreshFolder.h"
#include "state/ObjectFile.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace orvel;

TEST(SaveFaults, EachFaultHasItsReason) {
    const struct {
        FileStatus status;
        int error;
        const char* reason;
    } cases[] = {
        {FileStatus::WriteFailed, ENOSPC, "Auf dem Datenträger ist nicht genug Platz."},
        {FileStatus::WriteFailed, EDQUOT, "Auf dem Datenträger ist nicht genug Platz."},
        {FileStatus::WriteFailed, EROFS, "Der Datenträger ist schreibgeschützt."},
        {FileStatus::NotWritable, EROFS, "Der Datenträger ist schreibgeschützt."},
        {FileStatus::NotWritable, EACCES, "Die Datei darf nicht überschrieben werden."},
        {FileStatus::WriteFailed, EACCES, "Zugriff verweigert."},
        {FileStatus::WriteFailed, EPERM, "Zugriff verweigert."},
        {FileStatus::WriteFailed, ENOENT, "Der Ordner existiert nicht."},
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
    EXPECT_EQ(r.status, FileStatus::WriteFailed);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_NE(::access(folder.c_str(), F_OK), 0);
}
