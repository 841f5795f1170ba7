#pragma once
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <functional>

namespace orvel {

// The saver window's mouse rule, in its -1..1 coordinates: a movement is a stop request only
// when it reports a new position and the position recorded before it is not the centre. The
// recorded position starts at the centre, so the first movement after the window shows (the
// pointer found where it is) only records.
class MouseMoveRule {
public:
    // Records (x, y); true when this movement asks to stop.
    bool Moved(float x, float y) {
        const double dx = static_cast<double>(x) - lastX_, dy = static_cast<double>(y) - lastY_;
        const bool moved = dx * dx + dy * dy > 0;
        const bool away =
            static_cast<double>(lastX_) * lastX_ + static_cast<double>(lastY_) * lastY_ > 0;
        lastX_ = x;
        lastY_ = y;
        return moved && away;
    }
    float LastX() const { return lastX_; }
    float LastY() const { return lastY_; }

private:
    float lastX_ = 0, lastY_ = 0;
};

// A stop request (a key, a real movement, a close): with no password stored the run ends; with
// one, ask shows the unlock question, which alone may end it. Without ask a protected run goes
// on: nothing but the right password ends it.
void RequestStop(ModSCR& m, SettingsStore& settings, const std::function<void()>& ask);

} // namespace orvel
