#include "platform/QtSettingsStore.h"

#include <QSettings>

namespace orvel {
namespace {

constexpr const char* kGroup = "Einstellungen";

} // namespace

std::optional<std::string> QtSettingsStore::Get(const std::string& key) {
    // A fresh QSettings each time: every read goes to the store at that moment.
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "OrvelBS", "OrvelBS");
    s.beginGroup(kGroup);
    const QString k = QString::fromStdString(key);
    if (!s.contains(k)) return std::nullopt;
    return s.value(k).toString().toStdString();
}

bool QtSettingsStore::Set(const std::string& key, const std::string& text) {
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "OrvelBS", "OrvelBS");
    s.beginGroup(kGroup);
    s.setValue(QString::fromStdString(key), QString::fromStdString(text));
    s.endGroup();
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace orvel
