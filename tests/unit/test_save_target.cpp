// A run finds out before it starts whether its table could be saved at the end: the check
// before the run agrees with the save itself, and a path that exists is a regular file or
// refused.
#include "run/DataFile.h"
#include "run/InitObjects.h"
#include "state/ObjectFile.h"

#include "AsUser.h"
#include "CaseName.h"
#include "FreshFolder.h"
#include "MemorySettings.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;

namespace {

constexpr uid_t kOther = 41002; // somebody else

struct TargetCase {
    const char* what;
    // Makes what the case needs in the test's folder (the user's, 0755); returns the path.
    std::function<std::string(const std::string& dir)> make;
    std::string expected; // "": a save works; else a part of the message
};

// What a failure names the case by.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.what;
}

std::string Made(const std::string& path, mode_t mode) {
    std::ofstream(path) << std::string(96, 'x');
    test::GiveToCheckUser(path, mode);
    return path;
}

std::string Folder(const std::string& path, mode_t mode) {
    ::mkdir(path.c_str(), 0700);
    test::GiveToCheckUser(path, mode);
    return path;
}

std::string Link(const std::string& target, const std::string& path) {
    [[maybe_unused]] const int rc = ::symlink(target.c_str(), path.c_str());
    test::GiveToCheckUser(path, 0);
    return path;
}

class SaveTargetTest : public ::testing::TestWithParam<TargetCase> {};

TEST_P(SaveTargetTest, KnownBeforeTheRun) {
    const TargetCase& c = GetParam();
    test::FreshFolder dir;
    test::GiveToCheckUser(dir.path(), 0755);
    const std::string path = c.make(dir.path());
    const std::vector<ObjectRecord> objects(2);
    const std::string got = test::AsUser([&] {
        const std::string problem = SaveTargetProblem(path, false);
        const SaveResult saved = SaveObjectFile(path, objects, 2);
        // The check and the save agree: told "fine", the save works; told why not, it fails.
        if (problem.empty() != (saved.status == FileStatus::Ok))
            return "check and save disagree: \"" + problem + "\", save status " +
                   std::to_string(static_cast<int>(saved.status));
        return problem;
    });
    if (c.expected.empty())
        EXPECT_EQ(got, "") << c.what;
    else
        EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": " << got;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveTargetTest,
    ::testing::Values(
        TargetCase{"a new file", [](const std::string& d) { return d + "/new.dat"; }, ""},
        TargetCase{"an own file", [](const std::string& d) { return Made(d + "/a.dat", 0644); },
                   ""},
        TargetCase{
            "an own link to an own file",
            [](const std::string& d) { return Link(Made(d + "/a.dat", 0644), d + "/l.dat"); }, ""},
        TargetCase{"an empty path", [](const std::string&) { return std::string(); },
                   "keine Objektdatei angegeben"},
        TargetCase{"a FIFO",
                   [](const std::string& d) {
                       ::mkfifo((d + "/f.dat").c_str(), 0600);
                       test::GiveToCheckUser(d + "/f.dat", 0600);
                       return d + "/f.dat";
                   },
                   "keine gewöhnliche Datei"},
        TargetCase{"a link to /dev/zero",
                   [](const std::string& d) { return Link("/dev/zero", d + "/z.dat"); },
                   "keine gewöhnliche Datei"},
        TargetCase{"a link to /dev/urandom",
                   [](const std::string& d) { return Link("/dev/urandom", d + "/u.dat"); },
                   "keine gewöhnliche Datei"},
        TargetCase{"a folder", [](const std::string& d) { return Folder(d + "/sub", 0755); },
                   "keine gewöhnliche Datei"},
        TargetCase{"a link loop",
                   [](const std::string& d) {
                       Link(d + "/b.dat", d + "/a.dat");
                       return Link(d + "/a.dat", d + "/b.dat");
                   },
                   "zu viele Verknüpfungen"},
        TargetCase{"a link that leads nowhere",
                   [](const std::string& d) { return Link(d + "/gone.dat", d + "/l.dat"); },
                   "führt zu keiner Datei"},
        TargetCase{"a missing folder", [](const std::string& d) { return d + "/no/x.dat"; },
                   "Der Ordner existiert nicht"},
        TargetCase{"a file in a folder that cannot be looked into",
                   [](const std::string& d) {
                       Made(Folder(d + "/closed", 0700) + "/x.dat", 0644);
                       test::GiveToCheckUser(d + "/closed", 0);
                       return d + "/closed/x.dat";
                   },
                   "Zugriff verweigert"},
        TargetCase{"a file in a folder that cannot be listed",
                   [](const std::string& d) {
                       Made(Folder(d + "/wx", 0700) + "/x.dat", 0644);
                       test::GiveToCheckUser(d + "/wx", 0300);
                       return d + "/wx/x.dat";
                   },
                   ""},
        TargetCase{"a read-only file in a read-only folder",
                   [](const std::string& d) {
                       const std::string f = Made(Folder(d + "/ro", 0700) + "/x.dat", 0444);
                       test::GiveToCheckUser(d + "/ro", 0555);
                       return f;
                   },
                   "Zugriff verweigert"},
        TargetCase{"a new file in a read-only folder",
                   [](const std::string& d) { return Folder(d + "/ro", 0555) + "/x.dat"; },
                   "Zugriff verweigert"}),
    test::CaseName{});

// The default place: its folder is made where the way to it is the user's, and refused where
// another user controls it (a folder planted in a shared one).
TEST(SaveTarget, DefaultPlaceOnlyInTrustedFolders) {
    test::FreshFolder dir;
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(SaveTargetProblem(dir / "data/OrvelBS/OrvelBS.dat", true), "");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "data/OrvelBS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    ASSERT_EQ(::mkdir((dir / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 01777), 0);
    ASSERT_EQ(::mkdir((dir / "shared/OrvelBS").c_str(), 0755), 0);
    if (::geteuid() == 0)
        ASSERT_EQ(::chown((dir / "shared/OrvelBS").c_str(), kOther, kOther), 0);
    else
        ASSERT_EQ(::chmod((dir / "shared/OrvelBS").c_str(), 0777), 0);
    const std::string problem = SaveTargetProblem(dir / "shared/OrvelBS/OrvelBS.dat", true);
    EXPECT_NE(problem.find("kann ein anderer Benutzer ändern"), std::string::npos) << problem;
    // The same path chosen by the user is the user's choice.
    EXPECT_EQ(SaveTargetProblem(dir / "data/OrvelBS/OrvelBS.dat", false), "");
}

// The run does not start on a target it could never save: no cloud, the message.
TEST(SaveTarget, TheRunDoesNotStart) {
    test::FreshFolder dir;
    const std::string fifo = dir / "f.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    MemorySettings settings;
    settings.values["Datei"] = fifo;
    ModSCR m;
    InitContext ctx{settings, NumberLocale{"."}, dir / "default.dat",
                    [](const std::string&) { return false; }};
    ctx.saveTargetProblem = SaveTargetProblem;
    const InitResult r = InitObjects(m, ctx);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.message.find("keine gewöhnliche Datei"), std::string::npos) << r.message;
    EXPECT_EQ(m.ObjectCount, 0);
}

} // namespace
