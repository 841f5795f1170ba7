#include "run/StopRule.h"

#include <gtest/gtest.h>

#include <vector>

using namespace orvel;

namespace {

// Movements in the window's -1..1 units, each with whether it asks to stop.
TEST(MouseMoveRule, OnlyARealMoveAfterTheFirstAsksToStop) {
    struct Move {
        float x, y;
        bool stops;
    };
    const struct {
        const char* name;
        std::vector<Move> moves;
    } cases[] = {
        {"the first movement only records", {{0.5f, 0.25f, false}, {0.5f, 0.3f, true}}},
        {"the same position again is no movement",
         {{0.5f, 0.25f, false}, {0.5f, 0.25f, false}, {-0.5f, 0.25f, true}}},
        {"from the centre a move passes",
         {{0.1f, 0.1f, false}, {0.0f, 0.0f, true}, {0.2f, 0.0f, false}, {0.3f, 0.0f, true}}},
        {"a first report at the centre", {{0.0f, 0.0f, false}, {0.0f, 0.0f, false}}},
        {"the smallest step counts", {{1.0f, -1.0f, false}, {1.0f, -0.99999994f, true}}},
    };
    for (const auto& c : cases) {
        MouseMoveRule rule;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const Move& m = c.moves[i];
            EXPECT_EQ(rule.Moved(m.x, m.y), m.stops) << c.name << ", movement " << i;
            EXPECT_EQ(rule.LastX(), m.x);
            EXPECT_EQ(rule.LastY(), m.y);
        }
    }
}

} // namespace
