#pragma once
#include "run/ModeChoice.h"
#include "state/Conversions.h"
#include "state/Settings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orvel {

// Values a host passes for one run. They lie over the stored settings and are never written.
struct RunOverrides {
    std::optional<int> count;                             // -count, 1..32767
    std::optional<double> mass, radius, lambda, timeStep; // -mass, -radius, -lambda, -timestep
    std::optional<bool> lines, rotate;                    // -lines/-no-lines, -rotate/-no-rotate
    std::optional<double> thetaDegrees, phiDegrees;       // -theta, -phi
    bool Any() const;
};

// Where a run draws: its own full-screen windows, or a window someone else made.
enum class DrawTarget {
    OwnWindows,
    Root,     // -root: the window in XSCREENSAVER_WINDOW, else the root window
    WindowId, // -window-id: the given window (a settings tool's preview)
};

struct CommandLine {
    enum class Action { Start, Help, Version, Error };
    Action action = Action::Start;
    Mode mode = Mode::None;
    DrawTarget target = DrawTarget::OwnWindows;
    unsigned long windowId = 0;         // for DrawTarget::WindowId
    std::optional<std::string> display; // -display: the X display to use
    RunOverrides overrides;
    std::optional<long> delayMicroseconds; // -delay: pause after every frame
    bool fps = false;                      // -fps: frames per second in a corner
    std::string error;                     // German, for Action::Error: names the option
};

// A Windows host's form of a mode letter: "/x", "-x", "/x:N" or "-x:N" (one letter of either
// case, optionally a colon and a decimal number). Such an argument always goes to the letter
// rule, whatever its letter.
bool IsHostLetterForm(const std::string& arg);

// The window that a Windows host names with its letter form: "/p 1234", "/p:1234", "-C:1234",
// "/a 1234" (the whole command line; letter lower-cased). Nothing for any other command line.
struct HostLetterWindow {
    char letter;
    unsigned long long window;
};
std::optional<HostLetterWindow> ReadHostLetterWindow(const std::vector<std::string>& args);

// The hosts' options are read first: -root, -window-id ID, -display NAME, the per-run values
// (-count N, -lines, ... -delay US, -fps), -h/-help/--help and --version, each also with two
// dashes. Any of them except help, version and display makes the mode a run. Any other
// argument of more than two characters that starts with "-" and is no host letter form is an
// error. What is left (the arguments that are no option or value) goes to the letter rule of
// ChooseMode when no run option was given.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What a run is asked to do, with the host's window settled.
struct RunRequest {
    bool hostWindow = false;    // draws into a window someone else made, paced, no input
    unsigned long window = 0;   // that window; 0: the display's root window
    std::string windowSource;   // where the id came from, for messages ("-window-id 0x200001")
    std::string badWindow;      // German: the given id names no window; the run must not start
    long delayMicroseconds = 0; // pause after every frame
    bool fps = false;
};

// The run for this command line. xscreensaverWindow is the daemon's variable (null when
// unset): -root draws into it, else into the root window; /s draws into it when it is set.
RunRequest MakeRunRequest(const CommandLine& cl, const char* xscreensaverWindow);

// Frames paced where a host draws, back to back in the own windows.
inline constexpr long kHostDelayMicroseconds = 10000;

// The usage text in German, ending with a newline.
std::string UsageText();

// The overrides as settings texts (the keys of the store, numbers in the run's locale, angles
// in radians as the store keeps them).
std::map<std::string, std::string> OverrideTexts(const RunOverrides& o, const NumberLocale& loc);

// A store that answers the given keys from its own texts and every other key from base.
// Writes go to base, and an override of that key then gives way to the written text.
class OverlaySettings : public SettingsStore {
public:
    OverlaySettings(SettingsStore& base, std::map<std::string, std::string> over)
        : base_(base), over_(std::move(over)) {}
    std::optional<std::string> Get(const std::string& key) override;
    bool Set(const std::string& key, const std::string& text) override;
    bool HoldsText(const std::string& key) override {
        return over_.count(key) != 0 || base_.HoldsText(key);
    }

private:
    SettingsStore& base_;
    std::map<std::string, std::string> over_;
};

} // namespace orvel
