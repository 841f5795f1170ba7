#include "state/Settings.h"

#include "MemorySettings.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

const NumberLocale C{"."};
const NumberLocale De{","};

TEST(ReadSetting, AbsentKeyGivesTheTextFormOfTheReadersDefault) {
    MemorySettings s;
    EXPECT_EQ(ReadSetting(s, keys::Masse, 5e25, C), "5E+25");
    EXPECT_EQ(ReadSetting(s, keys::Zeit, 0.5, De), "0,5");
    EXPECT_EQ(ReadSetting(s, keys::Anzahl, 100, C), "100");
    EXPECT_EQ(ReadSetting(s, keys::Rotieren, false), "False");
    EXPECT_EQ(ReadSetting(s, keys::Linien, true), "True");
    EXPECT_EQ(ReadSetting(s, keys::Passwort, std::string()), "");
    EXPECT_EQ(ReadSetting(s, keys::Datei, std::string("/p/OrvelBS.dat")), "/p/OrvelBS.dat");
    // A read never writes: absent keys stay absent.
    EXPECT_TRUE(s.values.empty());
}

TEST(ReadSetting, StoredTextWinsAndComesBackUnchanged) {
    MemorySettings s;
    const std::string odd = " 1,5 \t=;\\\"\xc3\xa4\x01 ";
    ASSERT_TRUE(WriteSetting(s, keys::Zeit, odd));
    ASSERT_TRUE(WriteSetting(s, keys::Rotieren, "True"));
    ASSERT_TRUE(WriteSetting(s, keys::Passwort, ""));
    EXPECT_EQ(ReadSetting(s, keys::Zeit, 1, C), odd);
    EXPECT_EQ(ReadSetting(s, keys::Rotieren, false), "True");
    // An empty stored text is a value of its own, not the default.
    EXPECT_EQ(ReadSetting(s, keys::Passwort, std::string("x")), "");
    EXPECT_EQ(s.values.size(), 3u);
}

TEST(WriteSetting, ReplacesTheEarlierValue) {
    MemorySettings s;
    WriteSetting(s, keys::Anzahl, "100");
    WriteSetting(s, keys::Anzahl, "7");
    EXPECT_EQ(ReadSetting(s, keys::Anzahl, 100, C), "7");
}

} // namespace
