#include "platform/ProgramPaths.h"

#include "os/SafePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <array>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {

bool FolderBelongsToSystem(const std::string& folder) {
    std::error_code ec;
    // Links resolved first: /bin is /usr/bin on a merged system, and a link in the user's
    // folder may point into an install prefix.
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    struct stat st {};
    if (ec || ::stat(real.c_str(), &st) != 0) return true;
    if (st.st_uid != ::geteuid() || ::access(real.c_str(), W_OK) != 0) return true;

    static constexpr std::array<std::string_view, 10> kSystemTrees = {
        "/usr", "/opt", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/snap", "/etc"};
    const std::string text = real.string();
    for (std::string_view tree : kSystemTrees) {
        if (text == tree || (text.starts_with(tree) && text[tree.size()] == '/')) return true;
    }
    for (const auto& part : real) {
        if (part == "libexec") return true;
    }
    const std::string name = real.filename().string();
    return name == "bin" || name == "sbin";
}

std::string ProgramPaths::DefaultFolder() const {
    if (!folder.empty() && !FolderBelongsToSystem(folder)) return folder;
    if (!dataFolder.empty()) {
        // Made only where no other user controls the way to it; a run that cannot use it
        // says so before it starts.
        os::OpenTrustedFolder(dataFolder, true);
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
