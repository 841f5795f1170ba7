#pragma once
// Which saver windows a change of the monitors asks for: the saver covers every monitor the
// system has at every moment, one window each, so a monitor plugged in during a run gets a
// window, one pulled out loses its window, and one that moved or changed its size takes a
// window of a monitor that went (moved and resized), rather than a new one.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace orvel {

struct MonitorRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend bool operator==(const MonitorRect&, const MonitorRect&) = default;
};

struct MonitorPlan {
    // For each monitor of the new list, in its order: the window (an index into the old list)
    // that covers it from now on, or none when a new window is to be made for it.
    std::vector<std::optional<std::size_t>> windowFor;
    // The windows (indices into the old list) that cover no monitor any more: closed.
    std::vector<std::size_t> closed;
};

// windows: the rectangles the saver's windows cover now; monitors: the system's monitors now.
// A window whose rectangle is still a monitor's stays on it; the windows left over go, in
// their order, to the monitors left over, in theirs; the rest are made or closed.
MonitorPlan PlanMonitorWindows(std::span<const MonitorRect> windows,
                               std::span<const MonitorRect> monitors);

} // namespace orvel
