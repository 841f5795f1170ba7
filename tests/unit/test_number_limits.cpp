// Numbers at the ends of the double range still survive being stored and read back.
#include "state/Conversions.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace orvel;

TEST(NumberLimits, LargestAndSmallestDoublesReadBack) {
    const double max = std::numeric_limits<double>::max();
    const double cases[] = {max,
                            -max,
                            std::nextafter(max, 0.0),
                            1.7976931348623e308,
                            std::numeric_limits<double>::min(),
                            std::numeric_limits<double>::denorm_min(),
                            -4.5e-320};
    for (const char* sep : {".", ","}) {
        const NumberLocale loc{sep};
        for (double x : cases) {
            const std::string text = NumberToText(x, loc);
            const auto back = TextToNumber(text, loc);
            ASSERT_TRUE(back.has_value()) << text;
            EXPECT_NEAR(*back, x, std::fabs(x) * 6e-15) << text;
        }
    }
    // Fifteen digits, cut rather than rounded up past the largest double.
    EXPECT_EQ(NumberToText(max, NumberLocale{","}), "1,79769313486231E+308");
}
