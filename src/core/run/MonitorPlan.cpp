#include "run/MonitorPlan.h"

namespace orvel {

MonitorPlan PlanMonitorWindows(std::span<const MonitorRect> windows,
                               std::span<const MonitorRect> monitors) {
    MonitorPlan plan;
    plan.windowFor.assign(monitors.size(), std::nullopt);
    std::vector<bool> used(windows.size(), false);
    // First the monitors that kept their place: their windows stay as they are.
    for (std::size_t m = 0; m < monitors.size(); ++m)
        for (std::size_t w = 0; w < windows.size(); ++w)
            if (!used[w] && windows[w] == monitors[m]) {
                plan.windowFor[m] = w;
                used[w] = true;
                break;
            }
    // Then the windows left over move to the monitors left over.
    std::size_t next = 0;
    for (std::size_t m = 0; m < monitors.size(); ++m) {
        if (plan.windowFor[m]) continue;
        while (next < windows.size() && used[next]) ++next;
        if (next == windows.size()) break;
        plan.windowFor[m] = next;
        used[next] = true;
    }
    for (std::size_t w = 0; w < windows.size(); ++w)
        if (!used[w]) plan.closed.push_back(w);
    return plan;
}

} // namespace orvel
