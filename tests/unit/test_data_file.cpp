// Where a "Datei" that is not an absolute path lives: the per-user data folder.
#include "run/DataFile.h"

#include "FreshFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace orvel;

TEST(DataFile, RelativeNamesLiveInTheDataFolder) {
    test::FreshFolder tmp;
    const std::string data = tmp.path() + "/share/OrvelBS";
    const struct {
        std::string datei, folder, expected;
    } cases[] = {
        {"wolke.dat", data, data + "/wolke.dat"},
        {"sub/../wolke.dat", data, data + "/sub/../wolke.dat"},
        {"./wolke.dat", data + "/", data + "/./wolke.dat"},
        {"/abs/wolke.dat", data, "/abs/wolke.dat"},
        {"", data, ""},
        {"wolke.dat", "", "wolke.dat"},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveDataFile(c.datei, c.folder), c.expected) << c.datei;
    EXPECT_TRUE(std::filesystem::is_directory(data)) << "the data folder is made for the file";
}
