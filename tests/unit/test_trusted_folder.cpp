// Folders for the user's own files: every folder on the way belongs to the user or to root and
// nobody else may write in it; a sticky shared folder is passed only on the way to one of ours.
#include "os/SafePath.h"

#include "FreshFolder.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace orvel;

namespace {

constexpr uid_t kOther = 41001; // a user id that owns nothing on the machine

struct FolderStep {
    std::string name; // below the test's folder; "name->target" makes a link
    mode_t mode = 0700;
    uid_t owner = 0; // 0: this process's user
};

struct TrustCase {
    const char* what;
    std::vector<FolderStep> steps;
    std::string asked;     // the folder asked for, below the test's folder
    std::string untrusted; // "": trusted; else the folder named as failing
};

class TrustedFolderTest : public ::testing::TestWithParam<TrustCase> {
protected:
    test::FreshFolder dir;
};

TEST_P(TrustedFolderTest, WalksTheWholePath) {
    const TrustCase& c = GetParam();
    ::chmod(dir.path().c_str(), 0700);
    for (const FolderStep& s : c.steps) {
        const auto arrow = s.name.find("->");
        if (arrow != std::string::npos) {
            ASSERT_EQ(::symlink(s.name.substr(arrow + 2).c_str(),
                                (dir / s.name.substr(0, arrow)).c_str()),
                      0);
            continue;
        }
        const std::string p = dir / s.name;
        ASSERT_EQ(::mkdir(p.c_str(), 0700), 0) << p;
        ASSERT_EQ(::chmod(p.c_str(), s.mode), 0);
        if (s.owner) {
            ASSERT_EQ(::chown(p.c_str(), s.owner, s.owner), 0);
        }
    }
    const os::TrustedFolder t = os::OpenTrustedFolder(dir / c.asked, false);
    if (c.untrusted.empty()) {
        EXPECT_EQ(t.error, 0) << c.what;
        EXPECT_TRUE(t.fd.Valid()) << c.what;
    } else {
        EXPECT_EQ(t.error, EPERM) << c.what;
        EXPECT_EQ(t.untrusted, dir / c.untrusted) << c.what;
        EXPECT_FALSE(t.fd.Valid()) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrustedFolderTest,
    ::testing::Values(
        TrustCase{"own folders", {{"a"}, {"a/b", 0755}}, "a/b", ""},
        TrustCase{"everyone may write on the way", {{"a", 0777}, {"a/b"}}, "a/b", "a"},
        TrustCase{"the group may write", {{"a"}, {"a/b", 0770}}, "a/b", "a/b"},
        TrustCase{"another user's folder", {{"a", 0755, kOther}, {"a/b"}}, "a/b", "a"},
        TrustCase{"own folder below a sticky shared one", {{"t", 01777}, {"t/mine"}}, "t/mine", ""},
        TrustCase{"a sticky shared folder itself", {{"t", 01777}}, "t", "t"},
        TrustCase{"another user's folder in a sticky shared one",
                  {{"t", 01777}, {"t/planted", 0755, kOther}, {"t/planted/x"}},
                  "t/planted/x",
                  "t/planted"},
        TrustCase{"own link to an own folder", {{"a"}, {"l->a"}}, "l", ""},
        TrustCase{"own link to a shared folder", {{"w", 0777}, {"w/x"}, {"l->w/x"}}, "l", "w"}));

TEST(TrustedFolder, MakesMissingFoldersOnlyBelowTrustedOnes) {
    test::FreshFolder dir;
    ::chmod(dir.path().c_str(), 0700);
    os::TrustedFolder made = os::OpenTrustedFolder(dir / "x/y/z", true);
    ASSERT_EQ(made.error, 0);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "x/y/z").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    ASSERT_EQ(::mkdir((dir / "shared").c_str(), 0777), 0);
    ASSERT_EQ(::chmod((dir / "shared").c_str(), 0777), 0);
    const os::TrustedFolder refused = os::OpenTrustedFolder(dir / "shared/new", true);
    EXPECT_EQ(refused.error, EPERM);
    EXPECT_EQ(refused.untrusted, dir / "shared");
    EXPECT_FALSE(std::filesystem::exists(dir / "shared/new"));
}

TEST(TrustedFolder, RefusesALinkAnotherUserPlantedInASharedFolder) {
    test::FreshFolder dir;
    ::chmod(dir.path().c_str(), 0700);
    ASSERT_EQ(::mkdir((dir / "t").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((dir / "t").c_str(), 01777), 0);
    ASSERT_EQ(::mkdir((dir / "mine").c_str(), 0700), 0);
    ASSERT_EQ(::symlink((dir / "mine").c_str(), (dir / "t/link").c_str()), 0);
    ASSERT_EQ(::lchown((dir / "t/link").c_str(), kOther, kOther), 0);
    const os::TrustedFolder t = os::OpenTrustedFolder(dir / "t/link", false);
    EXPECT_EQ(t.error, EPERM);
    EXPECT_EQ(t.untrusted, dir / "t/link");
}

} // namespace
