// Which saver windows stay, move, are made or closed when the monitors change during a run.
#include "run/MonitorPlan.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace orvel;

namespace {

const MonitorRect kPrimary{0, 0, 1920, 1080};
const MonitorRect kRight{1920, 0, 3200, 1024};
const MonitorRect kLeftPortrait{-1080, -400, 0, 1520};
const MonitorRect kAbove{0, -1080, 1920, 0};

struct Case {
    const char* what;
    std::vector<MonitorRect> windows, monitors;
    std::vector<std::optional<std::size_t>> windowFor;
    std::vector<std::size_t> closed;
};

} // namespace

TEST(MonitorPlan, EveryMonitorHasOneWindowAndNoWindowIsLeftOver) {
    using std::nullopt;
    const std::vector<Case> cases = {
        {"nothing changed", {kPrimary, kRight}, {kPrimary, kRight}, {0, 1}, {}},
        {"the same monitors listed in another order",
         {kPrimary, kRight},
         {kRight, kPrimary},
         {1, 0},
         {}},
        {"one plugged in: a new window for it only",
         {kPrimary},
         {kPrimary, kLeftPortrait},
         {0, nullopt},
         {}},
        {"one pulled out: its window closes",
         {kLeftPortrait, kPrimary, kAbove},
         {kPrimary, kAbove},
         {1, 2},
         {0}},
        {"the primary's resolution changed: its window follows",
         {kPrimary, kRight},
         {MonitorRect{0, 0, 1280, 720}, kRight},
         {0, 1},
         {}},
        {"one moved and one plugged in: the window moves, one is made",
         {kPrimary, kRight},
         {kPrimary, kLeftPortrait, kAbove},
         {0, 1, nullopt},
         {}},
        {"all new places: the windows are reused in order, the rest closed",
         {kPrimary, kRight, kAbove},
         {MonitorRect{0, 0, 800, 600}},
         {0},
         {1, 2}},
        {"no monitor at all for a moment: every window closes", {kPrimary, kRight}, {}, {}, {0, 1}},
        {"from none: a window for each", {}, {kPrimary, kRight}, {nullopt, nullopt}, {}},
        {"two monitors of one place (mirrored): one window each",
         {kPrimary},
         {kPrimary, kPrimary},
         {0, nullopt},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MonitorPlan plan = PlanMonitorWindows(c.windows, c.monitors);
        EXPECT_EQ(plan.windowFor, c.windowFor);
        EXPECT_EQ(plan.closed, c.closed);
        // Whatever the case: each old window is reused once or closed, never both.
        std::vector<int> uses(c.windows.size(), 0);
        for (const auto& w : plan.windowFor)
            if (w) ++uses.at(*w);
        for (std::size_t w : plan.closed) ++uses.at(w);
        for (int u : uses) EXPECT_EQ(u, 1);
    }
}
