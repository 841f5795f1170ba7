#pragma once
#include "dialogs/Dialogs.h"
#include "platform/Canvas.h"
#include "run/StopRule.h"
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvel::win {

// The saver's windows: one borderless, topmost window per monitor, black, without a task-bar
// button and without a pointer, all showing the same frame. A key that produces a character,
// a real mouse movement, a click or a close asks to stop; the end of the session and a suspend
// end the run at once and save it there (saveNow), since the process may not get further.
class SaverScreens {
public:
    SaverScreens(ModSCR& m, SettingsStore& settings);
    ~SaverScreens();
    bool Show(); // false when not a single window could be made
    void Hide();
    // After a change of the monitors or of a monitor's resolution: a window for every monitor
    // the system has now, at its place and resolution. Called between two frames.
    void Update();
    DrawSurface& Surface() { return surfaces_; }
    // The system ends the session or suspends: the run is over, without a question.
    bool Ending() const { return ending_; }
    std::function<void()> saveNow;

private:
    struct Screen {
        HWND window = nullptr;
        Canvas canvas;
        LabelStyle style;
        double dpi = 96;
    };
    std::unique_ptr<Screen> MakeScreen(const RECT& monitor);
    void Rebuild(); // the drawing surface over the windows of now
    void TakeForeground();
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l);
    LRESULT Handle(Screen& s, UINT message, WPARAM w, LPARAM l);
    void Stop();
    void EndNow(); // the session ends or the system sleeps

    ModSCR& m_;
    SettingsStore& settings_;
    frmPWAbfrage question_;
    MouseMoveRule mouse_;
    HCURSOR blank_ = nullptr;
    HWND owner_ = nullptr;
    std::vector<std::unique_ptr<Screen>> screens_;
    WindowSurfaces surfaces_;
    bool ending_ = false;
    bool changed_ = false; // the monitors changed since the last Update
    ULONGLONG lastLook_ = 0;
};

} // namespace orvel::win
