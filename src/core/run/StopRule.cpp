#include "run/StopRule.h"

#include "run/PasswordHash.h"

namespace orvel {

void RequestStop(ModSCR& m, SettingsStore& settings, const std::function<void()>& ask) {
    const std::string stored = ReadStoredPassword(settings);
    if (!PasswordIsSet(stored)) m.Running = false;
    if (m.Running && ask) ask();
}

} // namespace orvel
