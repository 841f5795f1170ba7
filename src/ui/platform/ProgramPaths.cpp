#include "platform/ProgramPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <unistd.h>

namespace orvel {

std::string ProgramPaths::DefaultFolder() const {
    if (!folder.empty() && ::access(folder.c_str(), W_OK) == 0) return folder;
    if (!dataFolder.empty()) {
        QDir().mkpath(QString::fromStdString(dataFolder));
        return dataFolder;
    }
    return folder;
}

std::string ProgramPaths::RunDefaultDataFile() const {
    return DefaultFolder() + "/" + baseName + ".dat";
}

std::string ProgramPaths::ChooserDefaultDataFile() const {
    return DefaultFolder() + "/OrvelBS.dat";
}

ProgramPaths ProgramPaths::FromApplication() {
    ProgramPaths p;
    p.folder = QCoreApplication::applicationDirPath().toStdString();
    p.baseName =
        QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName().toStdString();
    p.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    return p;
}

} // namespace orvel
