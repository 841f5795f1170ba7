// A save killed before its rename leaves a temporary file; the next save clears such files
// away without touching anything that might still be in use.
#include "FreshFolder.h"
#include "state/ObjectFile.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvel;
namespace fs = std::filesystem;

namespace {

void Touch(const fs::path& p) {
    std::ofstream(p) << "partial";
}

// A process id that is certainly not running: a child that has been reaped.
pid_t DeadPid() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

} // namespace

TEST(SaveLeftovers, OnlyTemporariesOfEndedProcessesAreRemoved) {
    const test::FreshFolder folder;
    const fs::path dir = folder.path();
    const std::string dead = std::to_string(DeadPid());
    const std::string alive = std::to_string(::getppid()); // a save under way elsewhere
    Touch(dir / (".OrvelBS-save-" + dead + "-aB3dE9"));    // a killed run's
    Touch(dir / (".OrvelBS-save-" + alive + "-Zz0000"));   // a live process's
    Touch(dir / ".OrvelBS-save-aB3dE9");                   // not a name a save makes
    Touch(dir / (".OrvelBS-save-" + dead + "-longer7"));
    Touch(dir / "other.dat");
    fs::create_directory(dir / (".OrvelBS-save-" + dead + "-folder"));

    const std::vector<ObjectRecord> table{{1, 2, 3, 4, 5, 6}};
    ASSERT_EQ(SaveObjectFile((dir / "cloud.dat").string(), table, 1).status, FileStatus::Ok);

    EXPECT_FALSE(fs::exists(dir / (".OrvelBS-save-" + dead + "-aB3dE9")));
    EXPECT_TRUE(fs::exists(dir / (".OrvelBS-save-" + alive + "-Zz0000")));
    EXPECT_TRUE(fs::exists(dir / ".OrvelBS-save-aB3dE9"));
    EXPECT_TRUE(fs::exists(dir / (".OrvelBS-save-" + dead + "-longer7")));
    EXPECT_TRUE(fs::exists(dir / "other.dat"));
    EXPECT_TRUE(fs::is_directory(dir / (".OrvelBS-save-" + dead + "-folder")));
    EXPECT_EQ(fs::file_size(dir / "cloud.dat"), 48u);
    int temporaries = 0;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().starts_with(".OrvelBS-save-")) ++temporaries;
    EXPECT_EQ(temporaries, 4); // none of them this save's own
}
