// Where a "Datei" that is not an absolute path lives: the per-user data folder.
#include "run/DataFile.h"

#include "FreshFolder.h"
#include "os/Paths.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace orvel;

TEST(DataFile, RelativeNamesLiveInTheDataFolder) {
    test::FreshFolder tmp;
    const std::string data = tmp.path() + "/share/OrvelBS";
    const std::string absolute = tmp.path() + "/abs/wolke.dat";  // absolute on every system
    const std::string sep = os::JoinPath("a", "b").substr(1, 1); // "/", on Windows "\\"
    const struct {
        std::string datei, folder, expected;
    } cases[] = {
        {"wolke.dat", data, data + sep + "wolke.dat"},
        {"sub/../wolke.dat", data, data + sep + "sub/../wolke.dat"},
        {"./wolke.dat", data + "/", data + "/./wolke.dat"},
        {absolute, data, absolute},
        {"", data, ""},
        {"wolke.dat", "", "wolke.dat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResolveDataFile(c.datei, c.folder), c.expected) << c.datei;
    EXPECT_TRUE(std::filesystem::is_directory(std::u8string(data.begin(), data.end())))
        << "the data folder is made for the file";
}
