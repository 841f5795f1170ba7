#include "run/StartUp.h"

#include "run/PasswordHash.h"
#include "run/Version.h"

#include <cstdio>

namespace orvel {

std::optional<FirstAnswer> AnswerFirst(const CommandLine& cl, bool hostWindows) {
    using To = FirstAnswer::To;
    switch (cl.action) {
    case CommandLine::Action::Help:
        return FirstAnswer{To::Output, UsageText(), 0};
    case CommandLine::Action::Version:
        return FirstAnswer{To::Output, std::string("OrvelBS ") + kVersion, 0};
    case CommandLine::Action::Error:
        return FirstAnswer{To::Errors, cl.error + "\n\n" + UsageText(), 1};
    case CommandLine::Action::Start:
        break;
    }
    if (!hostWindows && (cl.target != DrawTarget::OwnWindows || cl.display || cl.fps))
        return FirstAnswer{To::Errors,
                           "Die Optionen -root, -window-id, -display und -fps gibt es nur für "
                           "die Bildschirmschoner-Dienste unter Linux.",
                           1};
    return std::nullopt;
}

int StartMode(const CommandLine& cl, Services& services, FrontEnd& frontEnd, bool holdsLock) {
    ModSCR m;
    // Whoever can read the settings can turn the older form back into the password: it goes at
    // the first start that finds it, not at the first unlock.
    if (holdsLock && cl.mode != Mode::None && ReplaceOlderFormAtStart(services.settings)) {
        m.OlderPasswordReplaced = true;
        std::fprintf(stderr, "OrvelBS: %s\n", kOlderFormReplacedNotice.c_str());
    }
    switch (cl.mode) {
    case Mode::Run: {
        OverlaySettings runSettings(services.settings,
                                    OverrideTexts(cl.overrides, services.locale));
        Services run = services.Over(runSettings);
        return frontEnd.RunSaver(m, run);
    }
    case Mode::Settings:
        return frontEnd.ShowSettings(m, services);
    case Mode::SetPassword:
        return frontEnd.ShowSetPassword(services);
    case Mode::None:
        break;
    }
    return 0;
}

} // namespace orvel
