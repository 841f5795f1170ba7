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
        TargetCase{"an own read-only file in an own writable folder",
                   [](const std::string& d) { return Made(d + "/ro.dat", 0444); },
                   "Zugriff verweigert"},
        TargetCase{"a new file in a read-only folder",
                   [](const std::string& d) { return Folder(d + "/ro", 0555) + "/x.dat"; },
                   "Zugriff verweigert"}),
    test::CaseName{});

// A chosen file whose folder, or a folder on the way to it, another user may change could be
// swapped for a link to any file of the user's before the save: refused before the run, also
// where the file is still the user's own. Root's sticky folders (/tmp) keep the user's own
// files and links, and refuse only the links of others. Root is judged by the same rule.
TEST(SaveTarget, ChosenFileOnlyWhereNoOtherUserControlsTheWay) {
    const bool root = ::geteuid() == 0;
    test::FreshFolder dir;
    ::chmod(dir.path().c_str(), 0755);
    const std::string victim = Made(Folder(dir / "home", 0755) + "/notes.txt", 0644);
    struct Case {
        const char* what;
        bool needsRoot;
        std::function<std::string()> make; // returns the path chosen as "Datei"
        std::string expected;              // "": fine; else a part of the message
    };
    auto otherLink = [](const std::string& target, const std::string& path) {
        Link(target, path);
        [[maybe_unused]] const int rc = ::lchown(path.c_str(), kOther, kOther);
        return path;
    };
    const std::string untrusted = "kann ein anderer Benutzer ändern";
    const std::vector<Case> cases = {
        {"an own file in an own folder that everyone may write", false,
         [&] { return Made(Folder(dir / "open", 0777) + "/a.dat", 0644); }, untrusted},
        {"another user's link in a folder that everyone may write", true,
         [&] { return otherLink(victim, Folder(dir / "open2", 0777) + "/rw.dat"); }, untrusted},
        {"another user's link in a group-writable folder of root's", true,
         [&] {
             const std::string f = dir / "group";
             ::mkdir(f.c_str(), 0700);
             [[maybe_unused]] const int rc = ::chown(f.c_str(), 0, kOther);
             ::chmod(f.c_str(), 02775);
             return otherLink(victim, f + "/rw.dat");
         },
         untrusted},
        {"an own file below a folder that everyone may write", false,
         [&] { return Made(Folder(Folder(dir / "open3", 0777) + "/mine", 0755) + "/a.dat", 0644); },
         untrusted},
        {"an own link that leads into a folder that everyone may write", false,
         [&] {
             const std::string target = Made(Folder(dir / "open4", 0777) + "/a.dat", 0644);
             return Link(target, Folder(dir / "own", 0755) + "/l.dat");
         },
         untrusted},
        {"an own file in root's sticky folder", true,
         [&] {
             const std::string f = dir / "tmp";
             ::mkdir(f.c_str(), 01777);
             ::chmod(f.c_str(), 01777);
             return Made(f + "/a.dat", 0644);
         },
         ""},
        {"an own link in root's sticky folder", true,
         [&] { return Link(victim, dir / "tmp/own.dat"); }, ""},
        {"another user's link in root's sticky folder", true,
         [&] { return otherLink(victim, dir / "tmp/rw.dat"); },
         "Verknüpfung, die ein anderer Benutzer"},
        {"an own file in a sticky folder of another user", true,
         [&] {
             const std::string f = dir / "theirs";
             ::mkdir(f.c_str(), 01777);
             ::chmod(f.c_str(), 01777);
             [[maybe_unused]] const int rc = ::chown(f.c_str(), kOther, kOther);
             return Made(f + "/a.dat", 0644);
         },
         untrusted},
    };
    for (const Case& c : cases) {
        if (c.needsRoot && !root) continue;
        const std::string path = c.make();
        const std::string got = test::AsUser([&] { return SaveTargetProblem(path, false); });
        if (c.expected.empty())
            EXPECT_EQ(got, "") << c.what;
        else
            EXPECT_NE(got.find(c.expected), std::string::npos) << c.what << ": " << got;
    }
    // Root, whose files matter most, is held to the same rule.
    if (root) {
        EXPECT_NE(SaveTargetProblem(dir / "open2/rw.dat", false).find(untrusted),
                  std::string::npos);
    }
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(96, 'x'));
}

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
