// The settings file is used only when nobody else can change it and it can be read whole:
// anything else is a problem with a message, never "no settings" (that would be no password).
#include "state/SettingsFileCheck.h"

#include "AsUser.h"
#include "CaseName.h"
#include "FreshFolder.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvel;

namespace {

constexpr uid_t kOther = 41002; // somebody else

using test::AsUser;

struct FileCase {
    const char* what;
    std::function<void(const std::string& folder)> make; // the folder "conf" is made already
    std::string expected;   // "": no problem; else a part of the message
    bool needsRoot = false; // files of another owner are made
};

// What a failure names the case by.
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.what;
}

class SettingsFileCheckTest : public ::testing::TestWithParam<FileCase> {};

void Own(const std::string& path, mode_t mode) {
    test::GiveToCheckUser(path, mode);
}

void WriteFile(const std::string& path, std::size_t size, mode_t mode) {
    std::ofstream(path) << std::string(size, 'x');
    Own(path, mode);
}

TEST_P(SettingsFileCheckTest, ReadsOnlyWhatIsSafe) {
    const FileCase& c = GetParam();
    if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "needs root to own files as another user";
    test::FreshFolder dir;
    const std::string folder = dir / "conf";
    ::mkdir(folder.c_str(), 0700);
    Own(dir.path(), 0755);
    Own(folder, 0700);
    c.make(folder);
    const std::string file = folder + "/OrvelBS.conf";
    const std::string problem = AsUser([&] { return SettingsFileProblem(file, false); });
    if (c.expected.empty())
        EXPECT_EQ(problem, "") << c.what;
    else
        EXPECT_NE(problem.find(c.expected), std::string::npos) << c.what << ": " << problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileCheckTest,
    ::testing::Values(
        FileCase{"no file yet", [](const std::string&) {}, ""},
        FileCase{"own file", [](const std::string& f) { WriteFile(f + "/OrvelBS.conf", 40, 0600); },
                 ""},
        FileCase{"own file, mode 000",
                 [](const std::string& f) { WriteFile(f + "/OrvelBS.conf", 40, 0); },
                 "lässt sich nicht lesen"},
        FileCase{"folder mode 000",
                 [](const std::string& f) {
                     WriteFile(f + "/OrvelBS.conf", 40, 0600);
                     ::chmod(f.c_str(), 0);
                 },
                 "lässt sich nicht"},
        FileCase{"root's file, 0600",
                 [](const std::string& f) {
                     WriteFile(f + "/OrvelBS.conf", 40, 0600);
                     [[maybe_unused]] int rc = ::chown((f + "/OrvelBS.conf").c_str(), 0, 0);
                 },
                 "lässt sich nicht lesen", true},
        FileCase{"another user's readable file",
                 [](const std::string& f) {
                     WriteFile(f + "/OrvelBS.conf", 40, 0644);
                     [[maybe_unused]] int rc =
                         ::chown((f + "/OrvelBS.conf").c_str(), kOther, kOther);
                 },
                 "gehört einem anderen Benutzer", true},
        FileCase{"a FIFO",
                 [](const std::string& f) {
                     ::mkfifo((f + "/OrvelBS.conf").c_str(), 0600);
                     Own(f + "/OrvelBS.conf", 0600);
                 },
                 "keine gewöhnliche Datei"},
        FileCase{"a folder",
                 [](const std::string& f) {
                     ::mkdir((f + "/OrvelBS.conf").c_str(), 0700);
                     Own(f + "/OrvelBS.conf", 0700);
                 },
                 "keine gewöhnliche Datei"},
        FileCase{"larger than 1 MiB",
                 [](const std::string& f) { WriteFile(f + "/OrvelBS.conf", (1 << 20) + 1, 0600); },
                 "größer als 1 MiB"},
        FileCase{"exactly 1 MiB",
                 [](const std::string& f) { WriteFile(f + "/OrvelBS.conf", 1 << 20, 0600); }, ""},
        FileCase{"a folder others may write", [](const std::string& f) { Own(f, 0777); },
                 "anderer Benutzer ändern kann"},
        FileCase{"own link to an own file",
                 [](const std::string& f) {
                     WriteFile(f + "/real.conf", 40, 0600);
                     [[maybe_unused]] int rc =
                         ::symlink("real.conf", (f + "/OrvelBS.conf").c_str());
                     Own(f + "/OrvelBS.conf", 0777);
                 },
                 ""},
        FileCase{"own link into a folder others may write",
                 [](const std::string& f) {
                     const std::string shared = f + "/../shared";
                     ::mkdir(shared.c_str(), 0777);
                     Own(shared, 0777);
                     WriteFile(shared + "/planted.conf", 40, 0600);
                     [[maybe_unused]] int rc = ::symlink((shared + "/planted.conf").c_str(),
                                                         (f + "/OrvelBS.conf").c_str());
                     Own(f + "/OrvelBS.conf", 0777);
                 },
                 "anderer Benutzer ändern kann"}),
    test::CaseName{});

// Run as root with another user's home (as "sudo -E" does): nothing of root's is put there.
TEST(SettingsFileCheck, WritesIntoNoFolderOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files as another user";
    test::FreshFolder dir;
    const std::string home = dir / "home";
    ::mkdir(home.c_str(), 0700);
    ::mkdir((home + "/.config").c_str(), 0700);
    ASSERT_EQ(::chown(home.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chown((home + "/.config").c_str(), kOther, kOther), 0);
    const std::string file = home + "/.config/OrvelBS/OrvelBS.conf";
    const std::string problem = SettingsFileProblem(file, true);
    EXPECT_NE(problem.find("anderer Benutzer ändern kann"), std::string::npos) << problem;
    EXPECT_FALSE(std::filesystem::exists(home + "/.config/OrvelBS"));
}

TEST(SettingsFileCheck, MakesAMissingFolderPrivateForWriting) {
    test::FreshFolder dir;
    ::chmod(dir.path().c_str(), 0700);
    const std::string file = dir / "a/OrvelBS/OrvelBS.conf";
    EXPECT_EQ(SettingsFileProblem(file, false), "");
    EXPECT_FALSE(std::filesystem::exists(dir / "a"));
    EXPECT_EQ(SettingsFileProblem(file, true), "");
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a/OrvelBS").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}

} // namespace
