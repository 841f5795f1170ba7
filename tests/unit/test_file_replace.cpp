// Saving and loading through one walk of the path: links that another user planted in a shared
// folder are refused, a folder that takes no new files gets the file written in place, and
// paths longer than the system's limit for whole paths work.
#include "os/FileReplace.h"
#include "state/ObjectFile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <linux/limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvel;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOther = 41001;    // a user id that owns nothing on the machine
constexpr uid_t kAttacker = 41002; // another one

using Bytes = std::vector<unsigned char>;

class FileReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/replace-XXXXXX";
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir = templ;
        ::chmod(dir.c_str(), 0755);
    }
    void TearDown() override {
        [[maybe_unused]] int rc =
            std::system(("chattr -R -i '" + dir + "' 2>/dev/null; chmod -R u+rwX '" + dir +
                         "'; rm -rf '" + dir + "'")
                            .c_str());
    }
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    static void Write(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
    static std::string Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    static os::ReplaceResult Replace(const std::string& path, const std::string& text) {
        return os::ReplaceFileContent(
            path, {reinterpret_cast<const unsigned char*>(text.data()), text.size()}, ".t-");
    }
    std::size_t EntryCount(const std::string& folder) const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
        return n;
    }

    // Runs fn in a child process as user uid (this process being root); the child's exit
    // status: fn's result, or 99 when the user could not be taken on.
    static int AsUser(uid_t uid, const std::function<int()>& fn) {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(uid) != 0 || ::setuid(uid) != 0)
                ::_exit(99);
            ::_exit(fn());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    }

    std::string dir;
};

bool IsRoot() {
    return ::geteuid() == 0;
}

// Who owns the shared folder and the link in it, and whether the folder is sticky and
// writable by everyone, decide whether a link is followed; the same for root.
TEST_F(FileReplaceTest, LinksInSharedFoldersFollowTheStickyRule) {
    if (!IsRoot()) GTEST_SKIP() << "making files of other users needs root";
    const struct {
        const char* what;
        mode_t folderMode;
        uid_t folderOwner, linkOwner;
        bool followed;
    } cases[] = {
        {"another user's link in a sticky shared folder", 01777, kOther, kAttacker, false},
        {"another user's link in a shared folder of root's, like /tmp", 01777, 0, kAttacker, false},
        {"own link in a sticky shared folder", 01777, kOther, ::geteuid(), true},
        {"the folder owner's link", 01777, kOther, kOther, true},
        {"a sticky folder only its owner may write", 01755, kOther, kAttacker, true},
        {"a shared folder without the sticky bit", 0777, kOther, kAttacker, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string shared = Path("shared" + std::to_string(n));
        const std::string victim = Path("victim" + std::to_string(n++) + ".txt");
        Write(victim, "notes");
        ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
        ASSERT_EQ(::chown(shared.c_str(), c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(shared.c_str(), c.folderMode), 0);
        const std::string link = shared + "/orbit.dat";
        ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
        ASSERT_EQ(::lchown(link.c_str(), c.linkOwner, c.linkOwner), 0);
        const LoadResult load = LoadObjectFile(link);
        const SaveResult save = SaveObjectFile(link, {ObjectRecord{1, 2, 3, 4, 5, 6}}, 1);
        if (c.followed) {
            EXPECT_EQ(save.status, FileStatus::Ok);
            EXPECT_EQ(Read(victim).size(), kRecordSize);
        } else {
            EXPECT_EQ(load.status, FileStatus::UnsafeLink);
            EXPECT_EQ(save.status, FileStatus::UnsafeLink);
            EXPECT_EQ(Read(victim), "notes");
            EXPECT_EQ(EntryCount(shared), 1u) << "nothing may be left in the shared folder";
            EXPECT_NE(DescribeFileError(save.status, save.error, link, true).find("Verknüpfung"),
                      std::string::npos);
        }
    }
}

// A link in a folder on the way, not only the last name, is held to the same rule.
TEST_F(FileReplaceTest, LinkedFoldersOnTheWayFollowTheStickyRuleToo) {
    if (!IsRoot()) GTEST_SKIP() << "making files of other users needs root";
    const std::string shared = Path("shared"), elsewhere = Path("elsewhere");
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (shared + "/sub").c_str()), 0);
    ASSERT_EQ(::lchown((shared + "/sub").c_str(), kAttacker, kAttacker), 0);
    EXPECT_EQ(SaveObjectFile(shared + "/sub/orbit.dat", {ObjectRecord{}}, 1).status,
              FileStatus::UnsafeLink);
    EXPECT_EQ(EntryCount(elsewhere), 0u);
}

// A link that the user's own files use (a relative one, a chain, one to a folder) still works,
// and too long a chain is an error, not a hang.
TEST_F(FileReplaceTest, OwnLinksAreFollowed) {
    ASSERT_EQ(::mkdir(Path("data").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("data", Path("folderlink").c_str()), 0);
    ASSERT_EQ(::symlink("../data/real.dat", Path("data/rel.dat").c_str()), 0);
    ASSERT_EQ(::symlink("rel.dat", Path("data/chain.dat").c_str()), 0);
    ASSERT_TRUE(Replace(Path("folderlink/chain.dat"), "abc").outcome == os::FileOutcome::Ok);
    EXPECT_EQ(Read(Path("data/real.dat")), "abc");
    EXPECT_TRUE(fs::is_symlink(Path("data/chain.dat")));

    ASSERT_EQ(::symlink("loop2", Path("loop1").c_str()), 0);
    ASSERT_EQ(::symlink("loop1", Path("loop2").c_str()), 0);
    const os::ReplaceResult r = Replace(Path("loop1"), "x");
    EXPECT_EQ(r.outcome, os::FileOutcome::Failed);
    EXPECT_EQ(r.error, ELOOP);
}

// A folder that takes no new files, though the file in it may be written: the file gets the
// new content in place, keeping its inode, and nothing else appears in the folder.
TEST_F(FileReplaceTest, UnwritableFolderGetsTheFileWrittenInPlace) {
    const std::string folder = Path("locked");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    const std::string file = folder + "/o.dat";
    Write(file, std::string(300, 'o'));
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    auto check = [&](int rc) {
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(Read(file), "new");
        struct stat after {};
        ASSERT_EQ(::stat(file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(EntryCount(folder), 1u);
    };
    auto save = [&] {
        const os::ReplaceResult r = Replace(file, "new");
        return r.outcome == os::FileOutcome::Ok && r.inPlace ? 0 : 1;
    };
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    if (IsRoot())
        check(AsUser(kOther, save)); // root would write the folder anyway
    else
        check(save());
}

// A sticky shared folder lets only a file's owner replace it; another user who may write the
// file saves into it in place.
TEST_F(FileReplaceTest, OthersFileInStickyFolderIsWrittenInPlace) {
    if (!IsRoot()) GTEST_SKIP() << "needs two users";
    const std::string shared = Path("shared");
    ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const std::string file = shared + "/orbit.dat";
    Write(file, "old content");
    ASSERT_EQ(::chown(file.c_str(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0666), 0);
    EXPECT_EQ(AsUser(kAttacker,
                     [&] {
                         const os::ReplaceResult r = Replace(file, "new");
                         return r.outcome == os::FileOutcome::Ok && r.inPlace ? 0 : 1;
                     }),
              0);
    EXPECT_EQ(Read(file), "new");
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(EntryCount(shared), 1u);
}

// Root replacing another user's file keeps its owner, group and permissions.
TEST_F(FileReplaceTest, ReplacedFileKeepsItsOwner) {
    if (!IsRoot()) GTEST_SKIP() << "only root may give a file to another user";
    const std::string file = Path("theirs.dat");
    Write(file, "old");
    ASSERT_EQ(::chown(file.c_str(), kOther, kAttacker), 0);
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const os::ReplaceResult r = Replace(file, "new content");
    ASSERT_EQ(r.outcome, os::FileOutcome::Ok);
    EXPECT_FALSE(r.inPlace);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOther);
    EXPECT_EQ(st.st_gid, kAttacker);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(file), "new content");
}

// Paths near and beyond the system's limit for a whole path: the file is found, loaded and
// saved, since every name is looked up relative to its folder.
TEST_F(FileReplaceTest, PathsLongerThanTheSystemLimitLoadAndSave) {
    for (const std::size_t total : {std::size_t{4090}, std::size_t{PATH_MAX + 900}}) {
        SCOPED_TRACE(total);
        std::string path = Path("t");
        path += std::to_string(total);
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        int folder = ::open(path.c_str(), O_PATH | O_DIRECTORY);
        ASSERT_GE(folder, 0);
        const std::string tail = "/o.dat";
        while (path.size() + tail.size() < total) {
            const std::size_t room = total - path.size() - tail.size();
            std::string name(std::min<std::size_t>(200, room > 1 ? room - 1 : 1), 'd');
            name[0] = static_cast<char>('a' + path.size() % 26);
            ASSERT_EQ(::mkdirat(folder, name.c_str(), 0700), 0) << std::strerror(errno);
            const int next = ::openat(folder, name.c_str(), O_PATH | O_DIRECTORY);
            ::close(folder);
            folder = next;
            path += "/" + name;
        }
        ::close(folder);
        path += tail;
        ASSERT_GE(path.size(), total);

        const std::vector<ObjectRecord> table = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
        ASSERT_EQ(SaveObjectFile(path, table, 2).status, FileStatus::Ok);
        const LoadResult lr = LoadObjectFile(path);
        ASSERT_EQ(lr.status, FileStatus::Ok);
        ASSERT_EQ(lr.objects.size(), 2u);
        EXPECT_EQ(lr.objects[1].VZ, 12);
        ASSERT_EQ(SaveObjectFile(path, table, 1).status, FileStatus::Ok); // replaced, not added
        EXPECT_EQ(LoadObjectFile(path).objects.size(), 1u);
    }
}

// A name is bytes: one that is not UTF-8 is saved and loaded under exactly those bytes.
TEST_F(FileReplaceTest, NamesThatAreNotUtf8AreKeptAsBytes) {
    const std::string path = Path("caf\xe9\xff.dat");
    ASSERT_EQ(SaveObjectFile(path, {ObjectRecord{1, 1, 1, 0, 0, 0}}, 1).status, FileStatus::Ok);
    EXPECT_TRUE(fs::exists(fs::path(path)));
    EXPECT_EQ(LoadObjectFile(path).status, FileStatus::Ok);
    EXPECT_EQ(EntryCount(dir), 1u);
}

// A missing folder says whether it merely does not exist or cannot be made where it belongs.
TEST_F(FileReplaceTest, MissingFolderNamesWhyItCannotBeMade) {
    const std::string parent = Path("ro");
    ASSERT_EQ(::mkdir(parent.c_str(), 0555), 0);
    const std::string file = parent + "/OrvelBS/o.dat";
    auto status = [&] {
        const SaveResult r = SaveObjectFile(file, {ObjectRecord{}}, 1);
        if (r.status != FileStatus::FolderMissing) return 1;
        return r.error == EACCES ? 0 : 2;
    };
    EXPECT_EQ(IsRoot() ? AsUser(kOther, status) : status(), 0);
    const std::string text = DescribeFileError(FileStatus::FolderMissing, EACCES, file, true);
    EXPECT_NE(text.find("kann nicht angelegt werden"), std::string::npos) << text;

    const SaveResult plain = SaveObjectFile(Path("none/o.dat"), {ObjectRecord{}}, 1);
    EXPECT_EQ(plain.status, FileStatus::FolderMissing);
    EXPECT_EQ(plain.error, ENOENT);
}

} // namespace
