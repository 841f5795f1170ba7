#include "platform/ApplicationPlace.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel {

ProgramPlace ApplicationPlace() {
    ProgramPlace p;
    // Paths in the file system's encoding, as the calls that use them take them.
    p.folder = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    p.baseName =
        QFile::encodeName(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName())
            .toStdString();
    p.dataFolder =
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
            .toStdString();
    return p;
}

} // namespace orvel
