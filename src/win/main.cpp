// OrvelBS.scr: the saver as the Windows host starts it (/s, /c, /c:HWND, /p HWND, /a HWND).
#include "dialogs/RunDialogs.h"
#include "os/WidePath.h"
#include "platform/RegistrySettings.h"
#include "platform/WinInstance.h"
#include "platform/WinSystem.h"
#include "run/CommandLine.h"
#include "run/PasswordHash.h"
#include "run/Version.h"
#include "saver/WinRun.h"
#include "state/ModSCR.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace orvel;
using namespace orvel::win;

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(os::Narrow(argv[i]));
    const CommandLine cl = ParseCommandLine(args);
    switch (cl.action) {
    case CommandLine::Action::Help:
        Warn(UsageText());
        return 0;
    case CommandLine::Action::Version:
        Warn(std::string("OrvelBS ") + kVersion);
        return 0;
    case CommandLine::Action::Error:
        Warn(cl.error + "\n\n" + UsageText());
        return 1;
    case CommandLine::Action::Start:
        break;
    }
    if (cl.target != DrawTarget::OwnWindows || cl.display || cl.fps) {
        Warn("Die Optionen -root, -window-id, -display und -fps gibt es nur für die "
             "Bildschirmschoner-Dienste unter Linux.");
        return 1;
    }

    RegistrySettings registry;
    const RunPlace place{registry, UserNumberLocale(), ProgramLocation::OfThisProgram()};
    ModSCR m;

    // The preview in the host's settings page only shows; it takes no lock, so the page's own
    // start of /s runs beside it. A number that names no window ends at once.
    if (cl.mode == Mode::None) {
        const auto host = ReadHostLetterWindow(args);
        if (!host || host->letter != 'p') return 0;
        const auto parent = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(host->window));
        if (host->window == 0 || !IsWindow(parent)) return 0;
        return RunPreview(m, place, parent);
    }

    // A second instance of any mode ends at once, before anything else happens.
    SingleInstance instance;
    switch (instance.TryAcquire()) {
    case SingleInstance::Result::Acquired:
        break;
    case SingleInstance::Result::Held:
        return 0;
    case SingleInstance::Result::Squatted:
        // Ending as a second instance would leave the screen unprotected without a word.
        Warn(SingleInstance::SquattedText());
        return 1;
    case SingleInstance::Result::Failed:
        Warn("Die Sperre, die eine zweite Instanz von OrvelBS verhindert, lässt sich nicht "
             "anlegen.");
        return 1;
    }
    // Whoever can read the settings can turn the older form back into the password.
    m.OlderPasswordReplaced = ReplaceOlderFormAtStart(registry);

    switch (cl.mode) {
    case Mode::Run: {
        // The host's values lie over the stored settings for this run only.
        OverlaySettings runSettings(registry, OverrideTexts(cl.overrides, place.locale));
        const RunPlace runPlace{runSettings, place.locale, place.program};
        return RunSaver(m, runPlace, cl.delayMicroseconds.value_or(0));
    }
    case Mode::Settings: {
        // /c:HWND: the host's window, which the dialog opens centred over.
        const auto host = ReadHostLetterWindow(args);
        const bool over = host && host->letter == 'c' && host->window;
        return RunSettingsDialog(
            m, registry, place.locale, place.program,
            over ? reinterpret_cast<HWND>(static_cast<std::uintptr_t>(host->window)) : nullptr);
    }
    case Mode::SetPassword:
        return RunPasswordDialog(registry, place.locale, place.program);
    case Mode::None:
        break;
    }
    return 0;
}
