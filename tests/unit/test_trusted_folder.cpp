// Folders that no other user controls: every folder on the way is this user's or root's and
// writable by nobody else (root's sticky folders aside), the folder itself is this user's.
#include "FreshFolder.h"
#include "os/SafePath.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;
using Status = os::TrustedFolder::Status;

namespace {

constexpr uid_t kOther = 41001; // a user id that owns nothing on the machine

bool IsRoot() {
    return ::geteuid() == 0;
}

void MakeFolder(const std::string& path, mode_t mode) {
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

TEST(TrustedFolder, FoldersOnTheWay) {
    struct Case {
        const char* what;
        mode_t middle; // the mode of the folder between the test's folder and the target
        uid_t middleOwner;
        mode_t target;
        uid_t targetOwner;
        Status want;
        const char* culprit; // relative to the test's folder; "" when none
        bool needsRoot;
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"private all the way", 0700, me, 0700, me, Status::Ok, "", false},
        {"readable by others is fine", 0755, me, 0755, me, Status::Ok, "", false},
        {"a folder on the way writable by the group", 0770, me, 0700, me, Status::Untrusted, "/a",
         false},
        {"a folder on the way writable by everyone", 0777, me, 0700, me, Status::Untrusted, "/a",
         false},
        {"the folder itself writable by others", 0700, me, 0733, me, Status::Untrusted, "/a/b",
         false},
        {"the user's own sticky shared folder", 01777, me, 0700, me,
         IsRoot() ? Status::Ok : Status::Untrusted, IsRoot() ? "" : "/a", false},
        {"root's sticky shared folder on the way", 01777, 0, 0700, me, Status::Ok, "", true},
        {"a folder on the way of another user", 0755, kOther, 0700, me, Status::Untrusted, "/a",
         true},
        {"the folder itself of another user", 0755, me, 0700, kOther, Status::Untrusted, "/a/b",
         true},
        {"the folder itself root's", 0755, me, 0700, 0, IsRoot() ? Status::Ok : Status::Untrusted,
         IsRoot() ? "" : "/a/b", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsRoot && !IsRoot()) continue; // giving folders away needs root
        test::FreshFolder dir;
        const std::string a = dir / "a", b = a + "/b";
        MakeFolder(a, c.middle);
        MakeFolder(b, c.target);
        ASSERT_EQ(::chown(b.c_str(), c.targetOwner, static_cast<gid_t>(-1)), 0);
        ASSERT_EQ(::chown(a.c_str(), c.middleOwner, static_cast<gid_t>(-1)), 0);
        const os::TrustedFolder t = os::OpenTrustedFolder(b, false);
        EXPECT_EQ(t.status, c.want) << t.culprit << " errno " << t.error;
        EXPECT_EQ(t.culprit, *c.culprit ? dir.path() + c.culprit : std::string());
        EXPECT_EQ(t.fd.Valid(), c.want == Status::Ok);
        if (t.fd.Valid()) { // the descriptor is the folder asked for
            struct stat st {
            }, byName{};
            ASSERT_EQ(::fstat(t.fd.Get(), &st), 0);
            ASSERT_EQ(::stat(b.c_str(), &byName), 0);
            EXPECT_EQ(st.st_ino, byName.st_ino);
        }
    }
}

TEST(TrustedFolder, Links) {
    test::FreshFolder dir;
    MakeFolder(dir / "real", 0700);
    ASSERT_EQ(::symlink("real", (dir / "own").c_str()), 0);
    const os::TrustedFolder own = os::OpenTrustedFolder(dir / "own", false);
    EXPECT_EQ(own.status, Status::Ok) << own.culprit;
    // A link through a folder that others may write is not followed.
    MakeFolder(dir / "open", 0777);
    ASSERT_EQ(::symlink("../real", (dir / "open/link").c_str()), 0);
    const os::TrustedFolder open = os::OpenTrustedFolder(dir / "open/link", false);
    EXPECT_EQ(open.status, Status::Untrusted);
    EXPECT_EQ(open.culprit, dir / "open");
    if (IsRoot()) { // a link of another user's, even in a folder of ours
        ASSERT_EQ(::symlink("real", (dir / "theirs").c_str()), 0);
        ASSERT_EQ(::lchown((dir / "theirs").c_str(), kOther, static_cast<gid_t>(-1)), 0);
        const os::TrustedFolder theirs = os::OpenTrustedFolder(dir / "theirs", false);
        EXPECT_EQ(theirs.status, Status::Untrusted);
        EXPECT_EQ(theirs.culprit, dir / "theirs");
    }
}

TEST(TrustedFolder, MissingFoldersAndThingsInTheWay) {
    test::FreshFolder dir;
    const std::string deep = dir / "x/y/z";
    const os::TrustedFolder missing = os::OpenTrustedFolder(deep, false);
    EXPECT_EQ(missing.status, Status::Failed);
    EXPECT_EQ(missing.error, ENOENT);
    struct stat st {};
    EXPECT_NE(::stat((dir / "x").c_str(), &st), 0); // nothing was made

    const os::TrustedFolder made = os::OpenTrustedFolder(deep, true);
    ASSERT_EQ(made.status, Status::Ok) << made.culprit << " errno " << made.error;
    for (const std::string& p : {dir / "x", dir / "x/y", deep}) {
        ASSERT_EQ(::stat(p.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0700u) << p;
    }
    // The descriptor is the new folder: a file made through it lands there.
    const int f = ::openat(made.fd.Get(), "probe", O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(f, 0);
    ::close(f);
    EXPECT_EQ(::access((deep + "/probe").c_str(), F_OK), 0);

    ASSERT_EQ(::close(::open((dir / "file").c_str(), O_CREAT | O_WRONLY, 0600)), 0);
    EXPECT_EQ(os::OpenTrustedFolder(dir / "file/sub", true).error, ENOTDIR);
    EXPECT_EQ(os::OpenTrustedFolder("relative/path", true).error, EINVAL);
}

} // namespace
