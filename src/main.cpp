#include "dialogs/frmAnzeige.h"
#include "dialogs/frmOptionen.h"
#include "dialogs/frmPWEingabe.h"
#include "platform/DisplayProbe.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ProgramPaths.h"
#include "platform/QtSettingsStore.h"
#include "platform/SaveDialog.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "run/CommandLine.h"
#include "run/Version.h"
#include "saver/RunMode.h"
#include "state/SettingsFileCheck.h"

#include <QApplication>
#include <clocale>
#include <cstdio>
#include <cstdlib>

using namespace orvel;

int main(int argc, char** argv) {
    // The hosts' options come before the mode letters; help, version and a bad option need
    // neither the lock nor a display.
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (cl.action) {
    case CommandLine::Action::Help:
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::printf("OrvelBS %s\n", kVersion);
        return 0;
    case CommandLine::Action::Error:
        std::fprintf(stderr, "OrvelBS: %s\n\n%s", cl.error.c_str(), UsageText().c_str());
        return 1;
    case CommandLine::Action::Start:
        break;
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
    if (lock == SingleInstance::Result::Held && !request.hostWindow) return 0;
    // A copy that finds the lock held learns from it whether the holder takes its window.
    if (lock == SingleInstance::Result::Acquired && cl.mode != Mode::None)
        instance.SetRole(cl.mode != Mode::Run ? SingleInstance::Role::Dialog
                         : request.hostWindow ? SingleInstance::Role::Host
                                              : SingleInstance::Role::Screens);

    RealFileSystem files;
    const Mode mode = cl.mode;
    if (mode == Mode::None) return 0;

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
    Services services{settings,
                      files,
                      messages,
                      saveDialog,
                      SystemNumberLocale(),
                      ProgramPaths::FromApplication()};
    // A settings file that cannot be trusted or read is not "no settings": that would switch
    // the password off. Nothing starts and nothing is stored.
    if (const std::string problem = settings.Problem(); !problem.empty()) {
        std::fprintf(stderr, "OrvelBS: %s\n", problem.c_str());
        if (!request.hostWindow) messages.Warn(problem);
        return 1;
    }
    ModSCR m;

    switch (mode) {
    case Mode::Run: {
        // The host's values lie over the stored settings for this run only.
        OverlaySettings runSettings(settings, OverrideTexts(cl.overrides, services.locale));
        Services runServices{runSettings, files,           messages,
                             saveDialog,  services.locale, services.paths};
        RunSaver(m, runServices, request, instance, lock == SingleInstance::Result::Acquired);
    }
    case Mode::Settings: {
        frmOptionen dialog(m, services);
        messages.SetParent(&dialog); // the warnings and the save dialog open over it
        saveDialog.SetParent(&dialog);
        dialog.showViewer = [&] { return ShowPositionViewer(m, services, &dialog); };
        dialog.exec();
        messages.SetParent(nullptr);
        saveDialog.SetParent(nullptr);
        return 0;
    }
    case Mode::SetPassword: {
        frmPWEingabe dialog(services);
        messages.SetParent(&dialog);
        dialog.exec();
        messages.SetParent(nullptr);
        return 0;
    }
    case Mode::None:
        break;
    }
    return 0;
}
