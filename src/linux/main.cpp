#include "dialogs/frmAnzeige.h"
#include "dialogs/frmOptionen.h"
#include "dialogs/frmPWEingabe.h"
#include "platform/ApplicationPlace.h"
#include "platform/DisplayProbe.h"
#include "platform/Locale.h"
#include "platform/QtMessageBox.h"
#include "platform/QtSaveFileDialog.h"
#include "platform/QtSettingsStore.h"
#include "platform/SingleInstance.h"
#include "run/CommandLine.h"
#include "run/StartUp.h"
#include "saver/RunMode.h"
#include "state/SettingsFileCheck.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace orvel;

namespace {

// The three modes in the Qt windows; the boxes and the save dialog open over the dialog shown.
class QtFrontEnd final : public FrontEnd {
public:
    QtFrontEnd(QtMessageBox& messages, QtSaveFileDialog& saveDialog, const RunRequest& request,
               SingleInstance& instance, bool haveLock)
        : messages_(messages), saveDialog_(saveDialog), request_(request), instance_(instance),
          haveLock_(haveLock) {}
    int RunSaver(ModSCR& m, Services& services) override {
        orvel::RunSaver(m, services, request_, instance_, haveLock_); // ends the process
    }
    int ShowSettings(ModSCR& m, Services& services) override {
        frmOptionen dialog(m, services);
        messages_.SetParent(&dialog);
        saveDialog_.SetParent(&dialog);
        dialog.showViewer = [&] { return ShowPositionViewer(m, services, &dialog); };
        dialog.exec();
        messages_.SetParent(nullptr);
        saveDialog_.SetParent(nullptr);
        return 0;
    }
    int ShowSetPassword(Services& services) override {
        frmPWEingabe dialog(services);
        messages_.SetParent(&dialog);
        dialog.exec();
        messages_.SetParent(nullptr);
        return 0;
    }

private:
    QtMessageBox& messages_;
    QtSaveFileDialog& saveDialog_;
    const RunRequest& request_;
    SingleInstance& instance_;
    bool haveLock_;
};

} // namespace

int main(int argc, char** argv) {
    // The hosts' options come before the mode letters; help, version and a bad option need
    // neither the lock nor a display.
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (const auto answer = AnswerFirst(cl, true)) {
        const bool error = answer->to == FirstAnswer::To::Errors;
        const std::string& text = answer->text;
        std::fprintf(error ? stderr : stdout, "%s%s%s", error ? "OrvelBS: " : "", text.c_str(),
                     text.ends_with('\n') ? "" : "\n");
        return answer->status;
    }
    if (cl.display) ::setenv("DISPLAY", cl.display->c_str(), 1);
    // Before anything (the program, Qt, the message bus) writes below the home folder.
    if (const char* home = std::getenv("HOME")) {
        if (const std::string problem = HomeFolderProblem(home); !problem.empty()) {
            std::fprintf(stderr, "OrvelBS: %s\n", problem.c_str());
            return 1;
        }
    }

    QCoreApplication::setOrganizationName(QStringLiteral("OrvelBS"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvelBS"));

    const RunRequest request = MakeRunRequest(cl, std::getenv("XSCREENSAVER_WINDOW"));
    // A second instance of any mode ends at once, before anything else happens; where a
    // host draws, the run decides (it hands its window to the first copy, or waits for it).
    SingleInstance instance;
    const SingleInstance::Result lock = instance.TryAcquire();
    if (lock == SingleInstance::Result::Failed) {
        std::fprintf(stderr, "OrvelBS: %s\n", instance.Failure().c_str());
        return 1;
    }
    if (lock == SingleInstance::Result::Held && !request.hostWindow) {
        if (instance.HolderIsOrvelBS()) return 0;
        // Something else holds the lock: ending as if a saver ran would leave the screen
        // unprotected without a word.
        std::fprintf(stderr, "OrvelBS: %s OrvelBS startet nicht.\n", instance.HolderText().c_str());
        return 1;
    }
    // A copy that finds the lock held learns from it whether the holder takes its window.
    if (lock == SingleInstance::Result::Acquired && cl.mode != Mode::None)
        instance.SetRole(cl.mode != Mode::Run ? SingleInstance::Role::Dialog
                         : request.hostWindow ? SingleInstance::Role::Host
                                              : SingleInstance::Role::Screens);

    SystemFileSystem files;
    if (cl.mode == Mode::None) return 0;

    // Qt reads no option of ours: it gets the program's name only.
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    // Drawing into a host's window needs no X connection of Qt's own: the run's connection is
    // the only one, so a lost server is seen (and the cloud saved) in one place.
    if (request.hostWindow) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    } else {
        // Qt ends a start without a display by an abort with its own English text; the
        // program says it itself, and hands Qt the platform that answered.
        const DisplayChoice display = ChooseDisplay(ProbeDisplays());
        if (!display.error.empty()) {
            std::fprintf(stderr, "OrvelBS: %s\n", display.error.c_str());
            return 1;
        }
        if (!display.platform.empty()) ::setenv("QT_QPA_PLATFORM", display.platform.c_str(), 1);
    }
    QApplication app(qtArgc, qtArgv);
    std::setlocale(LC_NUMERIC, "C"); // numbers go through NumberToText/TextToNumber only
    UseGermanTexts();

    QtSettingsStore settings;
    QtMessageBox messages;
    QtSaveFileDialog saveDialog;
    Services services{settings,          files, messages, saveDialog, SystemNumberLocale(),
                      ApplicationPlace()};
    // A settings file that cannot be trusted or read is not "no settings": that would switch
    // the password off. Nothing starts and nothing is stored.
    if (const std::string problem = settings.Problem(); !problem.empty()) {
        std::fprintf(stderr, "OrvelBS: %s\n", problem.c_str());
        if (!request.hostWindow) messages.Warn(problem);
        return 1;
    }
    QtFrontEnd frontEnd(messages, saveDialog, request, instance,
                        lock == SingleInstance::Result::Acquired);
    return StartMode(cl, services, frontEnd, lock == SingleInstance::Result::Acquired);
}
