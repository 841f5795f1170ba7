// OrvelBS.scr: the saver as the Windows host starts it (/s, /c, /c:HWND, /p HWND, /a HWND).
#include "dialogs/RunDialogs.h"
#include "dialogs/WinServices.h"
#include "os/WidePath.h"
#include "platform/RegistrySettings.h"
#include "platform/WinInstance.h"
#include "platform/WinSystem.h"
#include "run/StartUp.h"
#include "saver/WinRun.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace orvel;
using namespace orvel::win;

namespace {

HWND AsWindow(unsigned long long handle) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

// The three modes in the Win32 windows.
class WinFrontEnd final : public FrontEnd {
public:
    WinFrontEnd(const CommandLine& cl, const std::vector<std::string>& args)
        : delay_(cl.delayMicroseconds.value_or(0)), host_(ReadHostLetterWindow(args)) {}
    int RunSaver(ModSCR& m, Services& services) override {
        return win::RunSaver(m, services, delay_);
    }
    // /c:HWND: the host's window, which the dialog opens centred over.
    int ShowSettings(ModSCR& m, Services& services) override {
        const bool over = host_ && host_->letter == 'c' && host_->window;
        return RunSettingsDialog(m, services, over ? AsWindow(host_->window) : nullptr);
    }
    int ShowSetPassword(Services& services) override { return RunPasswordDialog(services); }

private:
    long delay_;
    std::optional<HostLetterWindow> host_;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(os::Narrow(argv[i]));
    const CommandLine cl = ParseCommandLine(args);
    if (const auto answer = AnswerFirst(cl, false)) {
        Warn(answer->text);
        return answer->status;
    }

    RegistrySettings registry;
    SystemFileSystem files;
    WinMessageBox messages;
    WinSaveDialog saveDialog;
    Services services{registry,          files, messages, saveDialog, UserNumberLocale(),
                      ThisProgramPlace()};

    // The preview in the host's settings page only shows; it takes no lock, so the page's own
    // start of /s runs beside it. A number that names no window ends at once.
    if (cl.mode == Mode::None) {
        const auto host = ReadHostLetterWindow(args);
        if (!host || host->letter != 'p' || host->window == 0 || !IsWindow(AsWindow(host->window)))
            return 0;
        ModSCR m;
        return RunPreview(m, services, AsWindow(host->window));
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
    WinFrontEnd frontEnd(cl, args);
    return StartMode(cl, services, frontEnd);
}
