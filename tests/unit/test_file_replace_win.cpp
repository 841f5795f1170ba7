// The Windows side of the file calls: UTF-16 names and paths of any length, the replace that
// leaves the old file whole when it cannot finish, the file that may not be written, the
// temporaries of ended processes, the checks before a run, and what counts as an absolute path.
#include "os/FileReplace.h"
#include "os/Paths.h"
#include "os/Processors.h"
#include "os/WidePath.h"
#include "run/DataFile.h"
#include "state/ObjectFile.h"

#include "FreshFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <windows.h>

using namespace orvel;

namespace {

using Bytes = std::vector<unsigned char>;

Bytes B(const std::string& s) {
    return Bytes(s.begin(), s.end());
}

// The prefix .t- is also the start of the leftover names built in
// OnlyTemporariesOfEndedProcessesAreCleared; the two have to change together.
os::ReplaceResult Replace(const std::string& path, const std::string& text) {
    const Bytes b = B(text);
    return os::ReplaceFileContent(path, b, ".t-");
}

// A failed read is recorded with its path but does not end the test; the caller then gets whatever
// bytes came back. The limit is 1048576 bytes, far above what these tests write.
std::string Read(const std::string& path) {
    const os::ReadResult r = os::ReadFileContent(path, 1 << 20);
    EXPECT_EQ(r.outcome, os::FileOutcome::Ok) << path;
    return std::string(r.bytes.begin(), r.bytes.end());
}

// The names in folder, as the system spells them.
std::vector<std::wstring> Names(const std::string& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE h = FindFirstFileW((os::ToSystemPath(folder) + L"\\*").c_str(), &found);
    // A folder that cannot be searched gives an empty list, the same as a folder without entries.
    if (h == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already filled in the first entry, so it is handled before the next one
    // is asked for.
    do {
        const std::wstring n = found.cFileName;
        if (n != L"." && n != L"..") names.push_back(n);
    } while (FindNextFileW(h, &found));
    FindClose(h);
    return names;
}

// A child process of this test program, started suspended (alive until ended) or run to its
// end; its id either way.
struct Child {
    // Zeroed so that after a failed start the destructor passes on null handles and Id gives "0",
    // not leftover memory.
    PROCESS_INFORMATION info{};
    explicit Child(bool runToEnd) {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        // The path is quoted because it may contain spaces. With --gtest_list_tests the child
        // prints the test names and exits, so it runs no tests and starts no children of its own.
        std::wstring line = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        // CreateProcessW may write into the command line, hence the modifiable buffer of a local
        // string. The suspended child's thread is not resumed, so its process keeps existing
        // without running any code.
        EXPECT_TRUE(CreateProcessW(self, line.data(), nullptr, nullptr, FALSE,
                                   runToEnd ? CREATE_NO_WINDOW : CREATE_SUSPENDED, nullptr, nullptr,
                                   &si, &info));
        // The process handle stays open after the wait, which keeps Windows from giving the ended
        // child's id to a new process while the object lives.
        if (runToEnd) WaitForSingleObject(info.hProcess, INFINITE);
    }
    ~Child() {
        // This is what ends the suspended child. For one that has already exited the call merely
        // fails, and the result is ignored.
        TerminateProcess(info.hProcess, 0);
        CloseHandle(info.hThread);
        CloseHandle(info.hProcess);
    }
    std::string Id() const { return std::to_string(info.dwProcessId); }
};

} // namespace

TEST(FileReplaceWin, NamesAreUtf16AndPathsMayBeLongerThanTheOldLimit) {
    const test::FreshFolder dir;
    const std::string name = "Größe-日本-\xF0\x9F\x8C\x8C.dat"; // beyond the BMP too
    ASSERT_EQ(Replace(dir / name, "eins").outcome, os::FileOutcome::Ok);
    EXPECT_EQ(Read(dir / name), "eins");
    // The last character before the dot takes two UTF-16 units, D83C DF0C. Comparing the whole
    // list also shows that no temporary stayed behind.
    EXPECT_EQ(Names(dir.path()), std::vector<std::wstring>{L"Größe-日本-\U0001F30C.dat"});

    // Folders of 120 characters each, 400 and more in all: the path is taken as it is given.
    std::string deep = dir.path();
    for (int i = 0; i < 3; ++i) {
        deep += "/" + std::string(120, static_cast<char>('a' + i));
        os::MakeFolders(deep);
    }
    const std::string file = deep + "/OrvelBS.dat";
    // The three folders add 3 * 121 = 363 characters and the file name 12 with its slash, 375
    // together, so this holds when the fresh folder's own path has at least 26.
    ASSERT_GT(file.size(), 400u);
    const std::vector<ObjectRecord> objects = {{1, 2, 3, 4, 5, 6}, {-1, -2, -3, -4, -5, -6}};
    ASSERT_EQ(SaveObjectFile(file, objects, 2).status, FileStatus::Ok);
    // The last argument is the number of records to write: the table still holds two, but only the
    // first goes into the file, so a load giving one record proves the replacement.
    ASSERT_EQ(SaveObjectFile(file, objects, 1).status, FileStatus::Ok) << "replaced, not new";
    const LoadResult back = LoadObjectFile(file);
    ASSERT_EQ(back.status, FileStatus::Ok);
    ASSERT_EQ(back.objects.size(), 1u);
    EXPECT_EQ(back.objects[0].VZ, 6);
    EXPECT_EQ(Names(deep), std::vector<std::wstring>{L"OrvelBS.dat"}) << "no temporary left";
}

// A file that another program holds open without letting it be replaced stays as it was, and
// the temporary goes; so does a file marked read-only, with the German reason.
TEST(FileReplaceWin, AFileThatCannotBeReplacedStaysWhole) {
    const test::FreshFolder dir;
    const std::string file = dir / "held.dat";
    ASSERT_EQ(Replace(file, "old content").outcome, os::FileOutcome::Ok);
    {
        // Sharing only reads means that Windows refuses to delete or rename over the file while
        // this handle is open.
        const HANDLE held = CreateFileW(os::ToSystemPath(file).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const os::ReplaceResult r = Replace(file, "new");
        // Closed before the checks, so the handle no longer affects the reads and the second half
        // of the test.
        CloseHandle(held);
        EXPECT_EQ(r.outcome, os::FileOutcome::Failed);
        EXPECT_EQ(r.error, EBUSY);
    }
    EXPECT_EQ(Read(file), "old content");
    EXPECT_EQ(Names(dir.path()), std::vector<std::wstring>{L"held.dat"});

    const std::wstring wide = os::ToSystemPath(file);
    ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_READONLY));
    const SaveResult s = SaveObjectFile(file, {ObjectRecord{}}, 1);
    // Reset straight after the save, because Windows does not delete a file marked read-only.
    SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(s.status, FileStatus::NotWritable);
    EXPECT_NE(DescribeFileError(s.status, s.error, file, true)
                  .find("Die Datei darf nicht überschrieben werden."),
              std::string::npos);
    EXPECT_EQ(Read(file), "old content");
}

TEST(FileReplaceWin, WhatIsNoFileIsRefused) {
    const test::FreshFolder dir;
    os::MakeFolders(dir / "folder");
    const struct {
        std::string path;
        os::FileOutcome read, replace;
        // The errno value expected from the read. The folder carries EISDIR although its outcome
        // is NotRegular, not Failed.
        int error;
    } cases[] = {
        {dir / "folder", os::FileOutcome::NotRegular, os::FileOutcome::NotRegular, EISDIR},
        {dir / "missing.dat", os::FileOutcome::Failed, os::FileOutcome::Ok, ENOENT},
        {dir / "no-folder/x.dat", os::FileOutcome::Failed, os::FileOutcome::Failed, ENOENT},
    };
    for (const auto& c : cases) {
        const os::ReadResult r = os::ReadFileContent(c.path, 100);
        EXPECT_EQ(r.outcome, c.read) << c.path;
        EXPECT_EQ(r.error, c.error) << c.path;
    }
    EXPECT_EQ(Replace(cases[0].path, "x").outcome, os::FileOutcome::NotRegular);
    const SaveResult missing = SaveObjectFile(cases[2].path, {ObjectRecord{}}, 1);
    EXPECT_EQ(missing.status, FileStatus::FolderMissing);
    EXPECT_EQ(missing.error, ENOENT);
    EXPECT_FALSE(test::PathExists(dir / "no-folder")) << "nothing made by finding out why";

    // The limit is inclusive: 101 bytes are too large for a limit of 100 and are read whole with a
    // limit of 101.
    ASSERT_EQ(Replace(dir / "big.dat", std::string(101, 'x')).outcome, os::FileOutcome::Ok);
    EXPECT_EQ(os::ReadFileContent(dir / "big.dat", 100).outcome, os::FileOutcome::TooLarge);
    EXPECT_EQ(os::ReadFileContent(dir / "big.dat", 101).bytes.size(), 101u);
}

TEST(FileReplaceWin, OnlyTemporariesOfEndedProcessesAreCleared) {
    const test::FreshFolder dir;
    const Child ended(true), alive(false);
    const std::string self = std::to_string(GetCurrentProcessId());
    // Each name misses the pattern in one respect: the process is still alive, it is this very
    // process, seven characters follow the last dash where the cleared name has six, or the prefix
    // differs.
    const std::string kept[] = {".t-" + alive.Id() + "-abcdef", ".t-" + self + "-abcdef",
                                ".t-" + ended.Id() + "-abcdefg", "other-" + ended.Id() + "-abcdef"};
    for (const std::string& name : kept)
        ASSERT_EQ(Replace(dir / name, "x").outcome, os::FileOutcome::Ok);
    ASSERT_EQ(Replace(dir / (".t-" + ended.Id() + "-abcdef"), "x").outcome, os::FileOutcome::Ok);

    // No separate cleaning call exists here: an ordinary save into the folder, with the same
    // prefix, has to remove the leftover.
    ASSERT_EQ(Replace(dir / "OrvelBS.dat", "new").outcome, os::FileOutcome::Ok);
    for (const std::string& name : kept) EXPECT_TRUE(test::PathExists(dir / name)) << name;
    EXPECT_FALSE(test::PathExists(dir / (".t-" + ended.Id() + "-abcdef")));
}

TEST(FileReplaceWin, SaveTargetsAreKnownBeforeTheRun) {
    const test::FreshFolder dir;
    os::MakeFolders(dir / "folder");
    ASSERT_EQ(Replace(dir / "locked.dat", "x").outcome, os::FileOutcome::Ok);
    ASSERT_TRUE(
        SetFileAttributesW(os::ToSystemPath(dir / "locked.dat").c_str(), FILE_ATTRIBUTE_READONLY));
    const struct {
        std::string path;
        // When true, missing folders on the way are created by the check itself; when false, a
        // missing folder is reported as the problem.
        bool defaultPlace;
        const char* expected; // "": a save works; else a part of the message
    } cases[] = {
        {dir / "new.dat", false, ""},
        {dir / "folder", false, "Das ist keine gewöhnliche Datei."},
        {dir / "locked.dat", false, "Zugriff verweigert."},
        {dir / "no-folder/x.dat", false, "Der Ordner existiert nicht."},
        {dir / "made/on/the/way/OrvelBS.dat", true, ""},
    };
    for (const auto& c : cases) {
        const std::string got = SaveTargetProblem(c.path, c.defaultPlace);
        // The empty case needs its own comparison, since searching for an empty string succeeds in
        // every message.
        if (*c.expected == '\0')
            EXPECT_EQ(got, "") << c.path;
        else
            EXPECT_NE(got.find(c.expected), std::string::npos) << c.path << ": " << got;
    }
    EXPECT_TRUE(test::PathExists(dir / "made/on/the/way")) << "the default place is made";
    EXPECT_EQ(SaveObjectFile(dir / "made/on/the/way/OrvelBS.dat", {ObjectRecord{}}, 1).status,
              FileStatus::Ok);
    SetFileAttributesW(os::ToSystemPath(dir / "locked.dat").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A path counts as absolute with a drive, colon and separator, or with two leading separators.
// "C:wolke.dat" still depends on the current folder of drive C, and "\wolke.dat" on the current
// drive.
TEST(PathsWin, AbsolutePathsAndJoins) {
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"C:\\Daten\\wolke.dat", true},
        {"c:/Daten/wolke.dat", true},
        {"\\\\server\\share\\w.dat", true},
        {"//server/share/w.dat", true},
        {"\\\\?\\C:\\w.dat", true},
        {"C:wolke.dat", false},
        {"\\wolke.dat", false},
        {"/wolke.dat", false},
        {"Daten\\wolke.dat", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(os::IsAbsolutePath(c.path), c.absolute) << c.path;
    // A backslash is added only where the folder does not already end in a separator of either
    // kind.
    EXPECT_EQ(os::JoinPath("C:\\Daten", "w.dat"), "C:\\Daten\\w.dat");
    EXPECT_EQ(os::JoinPath("C:\\Daten\\", "w.dat"), "C:\\Daten\\w.dat");
    EXPECT_EQ(os::JoinPath("C:/Daten/", "w.dat"), "C:/Daten/w.dat");
    EXPECT_EQ(ResolveDataFile("D:\\x\\w.dat", "C:\\Daten"), "D:\\x\\w.dat");
}

TEST(ProcessorsWin, TheAffinityLimitsTheThreads) {
    DWORD_PTR process = 0, system = 0;
    ASSERT_TRUE(GetProcessAffinityMask(GetCurrentProcess(), &process, &system));
    // Mask 3 is binary 11, the first two processors. Windows rejects a mask naming processors the
    // system lacks, so both must be present.
    if ((system & 3) != 3) GTEST_SKIP() << "needs two processors";
    ASSERT_TRUE(SetProcessAffinityMask(GetCurrentProcess(), 3));
    const int limited = os::AllowedProcessors();
    // The affinity belongs to the whole process, so the saved mask is put back before the check,
    // whatever its result, for the tests that follow.
    SetProcessAffinityMask(GetCurrentProcess(), process);
    EXPECT_EQ(limited, 2);
}
