#include "AsUser.h"
#include "FreshFolder.h"
#include "state/ObjectFile.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvel;

namespace {

using Bytes = std::vector<unsigned char>;

class ObjectFileTest : public ::testing::Test {
protected:
    std::string Path(const std::string& name) const { return dir + "/" + name; }

    static void Write(const std::string& path, const Bytes& b) {
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }
    static Bytes Read(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(f), {});
    }
    // Lets a test state the full folder content, so a leftover temporary file of any name is
    // noticed.
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        if (DIR* d = ::opendir(dir.c_str())) {
            while (dirent* e = ::readdir(d)) {
                std::string n = e->d_name;
                if (n != "." && n != "..") names.insert(n);
            }
            ::closedir(d);
        }
        return names;
    }
    static Bytes RandomBytes(std::size_t n, unsigned seed) {
        std::mt19937 rng(seed);
        Bytes b(n);
        for (auto& c : b) c = static_cast<unsigned char>(rng());
        return b;
    }
    // The values depend on the row, so a swapped or shifted record shows: row 0 is {1, -1, 1/3,
    // 1000, 0, -2.5}, and row 1 starts with 2.
    static std::vector<ObjectRecord> Table(int n) {
        std::vector<ObjectRecord> t(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double x = i + 1;
            t[i] = {x, -x, x / 3, 1e3 * x, 0, -2.5};
        }
        return t;
    }

    test::FreshFolder folder;
    std::string dir = folder.path();
};

TEST_F(ObjectFileTest, RecordLayoutIsSixLittleEndianDoubles) {
    const ObjectRecord r{1.0, -2.0, 0.5, 3e8, 0.0, -1e-300};
    unsigned char b[kRecordSize];
    EncodeRecord(r, b);
    // 1.0 is 0x3FF0000000000000: lowest byte first.
    const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
    EXPECT_EQ(0, std::memcmp(b, one, 8));
    EXPECT_EQ(b[15], 0xC0); // -2.0, sign in the last byte of the second field
    EXPECT_EQ(DecodeRecord(b), r);
}

TEST_F(ObjectFileTest, WholeRecordsRoundTripByteForByte) {
    // Arbitrary bit patterns, NaNs with payloads included, must come back unchanged.
    const Bytes original = RandomBytes(48 * 37, 7);
    Write(Path("a.dat"), original);
    LoadResult lr = LoadObjectFile(Path("a.dat"));
    ASSERT_EQ(lr.status, FileStatus::Ok);
    ASSERT_EQ(lr.objects.size(), 37u);
    ASSERT_EQ(SaveObjectFile(Path("a.dat"), lr.objects, 37).status, FileStatus::Ok);
    // Compared as bytes, since a NaN is unequal to itself and comparing doubles would fail.
    EXPECT_EQ(Read(Path("a.dat")), original);
}

TEST_F(ObjectFileTest, FileLengthGivesTheObjectCount) {
    // The count is the length divided by 48, rounded up, and at least 1: 50 bytes give 2 records,
    // 241 give 6, and an empty file gives one.
    struct Case {
        std::size_t bytes;
        std::size_t objects;
    } cases[] = {{0, 1}, {48, 1}, {50, 2}, {47, 1}, {96, 2}, {48 * 5, 5}, {48 * 5 + 1, 6}};
    for (const Case& c : cases) {
        const Bytes b = RandomBytes(c.bytes, static_cast<unsigned>(c.bytes));
        Write(Path("f.dat"), b);
        LoadResult lr = LoadObjectFile(Path("f.dat"));
        ASSERT_EQ(lr.status, FileStatus::Ok) << c.bytes;
        ASSERT_EQ(lr.objects.size(), c.objects) << c.bytes;
        // The bytes present are used, the missing ones of a short last record are zero.
        Bytes padded = b;
        // For the empty file this makes 48 zero bytes, so its single record must be all zero.
        padded.resize(c.objects * kRecordSize, 0);
        for (std::size_t i = 0; i < c.objects; ++i) {
            unsigned char enc[kRecordSize];
            EncodeRecord(lr.objects[i], enc);
            EXPECT_EQ(0, std::memcmp(enc, &padded[i * kRecordSize], kRecordSize))
                << c.bytes << " bytes, record " << i;
        }
    }
}

TEST_F(ObjectFileTest, AtMost32767Records) {
    Write(Path("max.dat"), Bytes(48u * 32767, 0));
    LoadResult ok = LoadObjectFile(Path("max.dat"));
    EXPECT_EQ(ok.status, FileStatus::Ok);
    EXPECT_EQ(ok.objects.size(), 32767u);

    // The second size is 1572817 bytes: a single byte past record 32767 already starts a record
    // too many. A refused load must not change the length of the file.
    for (std::size_t bytes : {48u * 32768, 48u * 32767 + 1}) {
        Write(Path("big.dat"), Bytes(bytes, 0));
        LoadResult lr = LoadObjectFile(Path("big.dat"));
        EXPECT_EQ(lr.status, FileStatus::TooManyRecords) << bytes;
        EXPECT_TRUE(lr.objects.empty());
        EXPECT_EQ(Read(Path("big.dat")).size(), bytes);
    }
}

TEST_F(ObjectFileTest, MissingFileOrFolderCannotBeLoaded) {
    EXPECT_EQ(LoadObjectFile(Path("none.dat")).status, FileStatus::CannotOpen);
    EXPECT_EQ(LoadObjectFile(dir).status, FileStatus::CannotOpen);
    // A FIFO with no writer would block a plain open for ever.
    ASSERT_EQ(::mkfifo(Path("fifo.dat").c_str(), 0600), 0);
    EXPECT_EQ(LoadObjectFile(Path("fifo.dat")).status, FileStatus::CannotOpen);
}

TEST_F(ObjectFileTest, SaveWritesExactlyObjectCountRecords) {
    // Five rows but a count of 3: the count, not the table size, decides how much is written.
    const auto t = Table(5);
    // A new file, a longer one and a shorter one: afterwards the file holds the count given,
    // no stale records of an older, longer file.
    for (std::size_t before : {std::size_t{0}, std::size_t{48 * 9 + 7}, std::size_t{48}}) {
        if (before)
            Write(Path("s.dat"), RandomBytes(before, 3));
        else
            std::remove(Path("s.dat").c_str());
        ASSERT_EQ(SaveObjectFile(Path("s.dat"), t, 3).status, FileStatus::Ok);
        const Bytes b = Read(Path("s.dat"));
        ASSERT_EQ(b.size(), 3u * kRecordSize) << before;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(DecodeRecord(&b[i * kRecordSize]), t[i]);
    }
    EXPECT_EQ(Entries(), std::set<std::string>{"s.dat"});
}

TEST_F(ObjectFileTest, ZeroCountWritesAnEmptyFile) {
    // Not symmetrical with loading, where an empty file counts as one zero record.
    ASSERT_EQ(SaveObjectFile(Path("e.dat"), {}, 0).status, FileStatus::Ok);
    EXPECT_TRUE(Read(Path("e.dat")).empty());
}

TEST_F(ObjectFileTest, FailedWriteLeavesTheOldFileWhole) {
    const Bytes old = RandomBytes(48 * 4, 11);
    Write(Path("o.dat"), old);

    // A file size limit makes the write fail part-way, also for root.
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without this, passing the limit would raise SIGXFSZ, whose default action ends the process.
    // Ignored, it lets the write fail with an error instead.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 100 records need 4800 bytes, so the save cannot finish. Just the soft limit is lowered,
    // which an ordinary process may raise again.
    small.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // Nothing is asserted until limit and handler are back, as an early return would leave them in
    // force for the tests that follow.
    const SaveResult r = SaveObjectFile(Path("o.dat"), Table(100), 100);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    EXPECT_EQ(r.status, FileStatus::WriteFailed);
    EXPECT_EQ(Read(Path("o.dat")), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"o.dat"}); // no temporary file left behind
}

TEST_F(ObjectFileTest, MissingFolderIsAWriteFailure) {
    const SaveResult r = SaveObjectFile(Path("no/such/folder/x.dat"), Table(2), 2);
    EXPECT_EQ(r.status, FileStatus::FolderMissing);
    EXPECT_EQ(r.error, ENOENT);
    EXPECT_NE(DescribeFileError(r.status, r.error, Path("no/x.dat"), true).find("Ordner"),
              std::string::npos);
    // The save must not create the folders on its own.
    EXPECT_TRUE(Entries().empty());
}

TEST_F(ObjectFileTest, AFolderIsNeverReplaced) {
    ASSERT_EQ(::mkdir(Path("d.dat").c_str(), 0700), 0);
    EXPECT_NE(SaveObjectFile(Path("d.dat"), Table(1), 1).status, FileStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(Path("d.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(Entries(), std::set<std::string>{"d.dat"});
}

// Run as a user whom file modes bind (root may write anywhere; tests/support/AsUser.h).
TEST_F(ObjectFileTest, PermissionDeniedLeavesTheOldFileWhole) {
    const Bytes old = RandomBytes(48 * 2, 5);
    Write(Path("ro.dat"), old);
    test::GiveToCheckUser(dir, 0700);
    test::GiveToCheckUser(Path("ro.dat"), 0444);
    const auto code = [](FileStatus s) { return std::to_string(static_cast<int>(s)); };
    const std::string got = test::AsUser([&] {
        const auto save = [&](const char* name) {
            return code(SaveObjectFile(Path(name), Table(3), 3).status);
        };
        std::string out = "read-only file " + save("ro.dat");
        ::chmod(dir.c_str(), 0555); // neither file nor folder may be written
        out += ", read-only folder " + save("ro.dat") + ", new file there " + save("new.dat");
        ::chmod(dir.c_str(), 0700);
        return out;
    });
    EXPECT_EQ(got, "read-only file " + code(FileStatus::NotWritable) + ", read-only folder " +
                       code(FileStatus::NotWritable) + ", new file there " +
                       code(FileStatus::WriteFailed));
    EXPECT_EQ(Read(Path("ro.dat")), old);
    EXPECT_EQ(Entries(), std::set<std::string>{"ro.dat"});
}

TEST_F(ObjectFileTest, SaveKeepsPermissionsAndFollowsLinks) {
    Write(Path("real.dat"), RandomBytes(48 * 6, 1));
    ASSERT_EQ(::chmod(Path("real.dat").c_str(), 0640), 0);
    // The target is relative, so it is resolved from the link's own folder.
    ASSERT_EQ(::symlink("real.dat", Path("link.dat").c_str()), 0);

    ASSERT_EQ(SaveObjectFile(Path("link.dat"), Table(2), 2).status, FileStatus::Ok);

    struct stat st {};
    // lstat looks at the link itself; stat below follows it to the file.
    ASSERT_EQ(::lstat(Path("link.dat").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link must stay a link";
    ASSERT_EQ(::stat(Path("real.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(Path("real.dat")).size(), 2u * kRecordSize);
    EXPECT_EQ(Entries(), (std::set<std::string>{"link.dat", "real.dat"}));
}

TEST_F(ObjectFileTest, NewFileFollowsTheUmask) {
    // The expected mode is 0666 & ~027 = 0640. The umask belongs to the whole process, so it is
    // restored before the ASSERT can return.
    const mode_t old = ::umask(027);
    const SaveResult r = SaveObjectFile(Path("n.dat"), Table(1), 1);
    ::umask(old);
    ASSERT_EQ(r.status, FileStatus::Ok);
    struct stat st {};
    ASSERT_EQ(::stat(Path("n.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ObjectFileTest, MessagesAreGermanAndNameThePath) {
    const std::string load = DescribeFileError(FileStatus::TooManyRecords, 0, "/x/y.dat", false);
    EXPECT_NE(load.find("/x/y.dat"), std::string::npos);
    EXPECT_NE(load.find("32767"), std::string::npos);
    EXPECT_NE(load.find("unverändert"), std::string::npos);
    // The last argument picks the wording for saving or loading, and ENOSPC has to bring in the
    // hint about space.
    const std::string save = DescribeFileError(FileStatus::WriteFailed, ENOSPC, "/x/y.dat", true);
    EXPECT_NE(save.find("gespeichert"), std::string::npos);
    EXPECT_NE(save.find("Platz"), std::string::npos);
}

} // namespace
