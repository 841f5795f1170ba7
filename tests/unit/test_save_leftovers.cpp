// A save killed before its rename leaves a temporary file; the next save clears such files
// away without touching anything that might still be in use.
#include "state/ObjectFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orvel;
namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p, long secondsFromNow) {
    std::ofstream(p) << "partial";
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct timespec times[2] = {now, now};
    times[0].tv_sec += secondsFromNow;
    times[1].tv_sec += secondsFromNow;
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

} // namespace

TEST(SaveLeftovers, OnlyStaleTemporariesAreRemoved) {
    char tmpl[] = "/tmp/orvel-leftovers-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    Touch(dir / ".OrvelBS-save-aB3dE9", -3600);  // killed run, an hour ago
    Touch(dir / ".OrvelBS-save-Zz0000", 3600);   // written after this process started
    Touch(dir / ".OrvelBS-save-longer7", -3600); // not a name a save makes
    Touch(dir / "other.dat", -3600);
    fs::create_directory(dir / ".OrvelBS-save-folder");

    const std::vector<ObjectRecord> table{{1, 2, 3, 4, 5, 6}};
    ASSERT_EQ(SaveObjectFile((dir / "cloud.dat").string(), table, 1).status, FileStatus::Ok);

    EXPECT_FALSE(fs::exists(dir / ".OrvelBS-save-aB3dE9"));
    EXPECT_TRUE(fs::exists(dir / ".OrvelBS-save-Zz0000"));
    EXPECT_TRUE(fs::exists(dir / ".OrvelBS-save-longer7"));
    EXPECT_TRUE(fs::exists(dir / "other.dat"));
    EXPECT_TRUE(fs::is_directory(dir / ".OrvelBS-save-folder"));
    EXPECT_EQ(fs::file_size(dir / "cloud.dat"), 48u);
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(".OrvelBS-save-")) ++temporaries;
    EXPECT_EQ(temporaries, 3); // the fresh one, the odd name and the folder: none of this save's
    fs::remove_all(dir);
}
