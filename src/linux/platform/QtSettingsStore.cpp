#include "platform/QtSettingsStore.h"

#include "state/SettingsFile.h"
#include "state/SettingsFileCheck.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

constexpr const char* kGroup = "Einstellungen";

// QSettings keeps its file handling (the place, the lock, the atomic save, merging with what
// other processes wrote), but reads and writes the file through SettingsFile: its native
// reader would turn a hand-edited "Zeit=0,5" or an unquoted hash into a list and an
// "@Invalid()" into nothing, and a password line read as "" would leave the saver unprotected.
// Values travel as bytes, so a file name that is not UTF-8 survives.
bool ReadFile(QIODevice& device, QSettings::SettingsMap& map) {
    const QByteArray content = device.readAll();
    for (const auto& [key, text] : ParseSettingsFile(content.toStdString()))
        map.insert(QString::fromStdString(key), QByteArray::fromStdString(text));
    return true;
}

bool WriteFile(QIODevice& device, const QSettings::SettingsMap& map) {
    SettingsFileMap values;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        values[it.key().toStdString()] = it.value().toByteArray().toStdString();
    const std::string content = FormatSettingsFile(values);
    return device.write(content.data(), static_cast<qint64>(content.size())) ==
           static_cast<qint64>(content.size());
}

QSettings::Format FileFormat() {
    static const QSettings::Format format = QSettings::registerFormat("conf", ReadFile, WriteFile);
    return format;
}

// The file holds the password's hash: its folder is the user's alone (0700) and the file too
// (0600), made so before the first byte is written, whatever the umask.
void MakePrivate(const QString& fileName) {
    const QFileInfo info(fileName);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    QDir().mkpath(QFileInfo(info.absolutePath()).absolutePath());
    if (::mkdir(folder.constData(), 0700) != 0) ::chmod(folder.constData(), 0700);
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::fchmod(fd, 0600);
        ::close(fd);
    }
}

} // namespace

std::string QtSettingsStore::FileName() {
    // Where QSettings keeps it, found without a QSettings: that one reads the file at once.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QFile::encodeName(folder + QStringLiteral("/OrvelBS/OrvelBS.conf")).toStdString();
}

std::string QtSettingsStore::Problem() const {
    return SettingsFileProblem(FileName(), false);
}

std::optional<std::string> QtSettingsStore::Get(const std::string& key) {
    // A fresh QSettings each time: every read goes to the store at that moment.
    if (Problem().empty()) {
        QSettings s(FileFormat(), QSettings::UserScope, "OrvelBS", "OrvelBS");
        s.beginGroup(kGroup);
        lastRead_.clear();
        for (const QString& k : s.childKeys())
            lastRead_[k.toStdString()] = s.value(k).toByteArray().toStdString();
    }
    const auto it = lastRead_.find(key);
    if (it == lastRead_.end()) return std::nullopt;
    return it->second;
}

bool QtSettingsStore::Set(const std::string& key, const std::string& text) {
    if (!SettingsFileProblem(FileName(), true).empty()) return false;
    QSettings s(FileFormat(), QSettings::UserScope, "OrvelBS", "OrvelBS");
    MakePrivate(s.fileName());
    s.beginGroup(kGroup);
    s.setValue(QString::fromStdString(key), QByteArray::fromStdString(text));
    s.endGroup();
    s.sync();
    if (s.status() != QSettings::NoError) return false;
    lastRead_[key] = text;
    return true;
}

} // namespace orvel
