#include "dialogs/frmPWEingabe.h"
#include "platform/FileSystem.h"
#include "platform/MessageBox.h"
#include "platform/ProgramPaths.h"
#include "platform/QtSettingsStore.h"
#include "platform/SaveDialog.h"
#include "platform/Services.h"
#include "platform/SingleInstance.h"
#include "run/ModeChoice.h"
#include "saver/RunMode.h"
#include "dialogs/frmAnzeige.h"
#include "dialogs/frmOptionen.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <clocale>

using namespace orvel;

int main(int argc, char** argv) {
    QCoreApplication::setOrganizationName(QStringLiteral("OrvelBS"));
    QCoreApplication::setApplicationName(QStringLiteral("OrvelBS"));

    // A second instance of any mode ends at once, before anything else happens.
    SingleInstance instance;
    if (!instance.TryAcquire()) return 0;

    RealFileSystem files;
    std::vector<std::string> args(argv + 1, argv + argc);
    const Mode mode = ChooseMode(JoinArguments(args));
    if (mode == Mode::None) return 0;

    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C"); // numbers go through NumberToText/TextToNumber only
    QTranslator qtGerman;
    if (qtGerman.load(QStringLiteral("qtbase_de"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtGerman);

    QtSettingsStore settings;
    QtMessageBox messages;
    QtSaveFileDialog saveDialog;
    Services services{settings,
                      files,
                      messages,
                      saveDialog,
                      SystemNumberLocale(),
                      ProgramPaths::FromApplication()};
    ModSCR m;

    switch (mode) {
    case Mode::Run:
        return RunSaver(m, services);
    case Mode::Settings: {
        frmOptionen dialog(m, services);
        messages.SetParent(&dialog); // the warnings and the save dialog open over it
        saveDialog.SetParent(&dialog);
        dialog.showViewer = [&] { ShowPositionViewer(m, services, &dialog); };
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
