#include "state/Conversions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace orvel;

namespace {
const NumberLocale C{"."};
const NumberLocale De{","};
} // namespace

TEST(NumberToText, FormatsLikeTheStoredTexts) {
    struct Case {
        double x;
        const char* c;
        const char* de;
    } cases[] = {
        {100, "100", "100"},
        {0.5, "0.5", "0,5"},
        {-2.5, "-2.5", "-2,5"},
        {0, "0", "0"},
        {5e25, "5E+25", "5E+25"},
        {1e15, "1E+15", "1E+15"},
        {999999999999999, "999999999999999", "999999999999999"},
        {1.5e-7, "1.5E-07", "1,5E-07"},
        {0.00001, "0.00001", "0,00001"},
        {1.0 / 3, "0.333333333333333", "0,333333333333333"},
        {std::numbers::pi / 2, "1.5707963267949", "1,5707963267949"},
        {-1e-300, "-1E-300", "-1E-300"},
        {12, "12", "12"},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(NumberToText(k.x, C), k.c) << k.x;
        EXPECT_EQ(NumberToText(k.x, De), k.de) << k.x;
    }
}

TEST(TextToNumber, ReadsTheLocaleFormOnly) {
    EXPECT_EQ(TextToNumber("0,5", De), 0.5);
    EXPECT_EQ(TextToNumber("0.5", C), 0.5);
    EXPECT_EQ(TextToNumber("5E+25", De), 5e25);
    EXPECT_EQ(TextToNumber("5e25", C), 5e25);
    EXPECT_EQ(TextToNumber("-1,5E-05", De), -1.5e-5);
    EXPECT_EQ(TextToNumber(" 12 ", C), 12);
    EXPECT_EQ(TextToNumber("+3", C), 3);
    EXPECT_EQ(TextToNumber(",5", De), 0.5);
    EXPECT_EQ(TextToNumber("1e-400", C), 0.0); // underflow is still a number
    for (const char* bad : {"", " ", "abc", "1e999", "NaN", "inf", "1,5", "1.2.3", "E5", "1e",
                            "--1", "0x10", "1 000"})
        EXPECT_FALSE(TextToNumber(bad, C).has_value()) << bad;
    EXPECT_FALSE(TextToNumber("0.5", De).has_value());
}

TEST(TextToNumber, RoundTripsFifteenDigits) {
    for (double x : {std::numbers::pi, -2.0 / 3, 6.02214076e23, 1.23456789012345e-200, 1e15, 7e-6,
                     123456.789}) {
        for (const auto* loc : {&C, &De}) {
            auto back = TextToNumber(NumberToText(x, *loc), *loc);
            ASSERT_TRUE(back);
            EXPECT_NEAR(*back, x, std::fabs(x) * 1e-14) << NumberToText(x, *loc);
        }
    }
}

TEST(TextToInteger, RoundsHalfToEvenWithinSixteenBits) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"2.5", 2},       {"3.5", 4},         {"-2.5", -2},       {"12.7", 13}, {"0.5", 0},
                 {"32767", 32767}, {"-32768", -32768}, {"32767.4", 32767}, {"100", 100}};
    for (const auto& k : cases) EXPECT_EQ(TextToInteger(k.text, C), k.value) << k.text;
    for (const char* bad : {"32768", "32767.5", "-32769", "40000", "abc", ""})
        EXPECT_FALSE(TextToInteger(bad, C).has_value()) << bad;
}

TEST(Booleans, TextForms) {
    EXPECT_EQ(BooleanToText(true), "True");
    EXPECT_EQ(BooleanToText(false), "False");
    EXPECT_EQ(TextToBoolean("True"), true);
    EXPECT_EQ(TextToBoolean("False"), false);
    EXPECT_EQ(TextToBoolean("true"), true);
    EXPECT_EQ(TextToBoolean("True "), true);
    for (const char* bad : {"", "yes", "1", "Wahr", "Truex"})
        EXPECT_FALSE(TextToBoolean(bad)) << bad;
}

TEST(FormatScientific, ZeroPointThreeDigits) {
    EXPECT_EQ(FormatScientific(1.5e11, C), "1.500E+11");
    EXPECT_EQ(FormatScientific(0, C), "0.000E+00");
    EXPECT_EQ(FormatScientific(1.5e11, De), "1,500E+11");
    EXPECT_EQ(FormatScientific(1, C), "1.000E+00");
    EXPECT_EQ(FormatScientific(9.9996e-3, C), "1.000E-02");
    EXPECT_EQ(FormatScientific(2.5e123, C), "2.500E+123");
    EXPECT_EQ(FormatScientific(-3e-5, C), "-3.000E-05");
}
