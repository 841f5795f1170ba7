#include "platform/QtSaveFileDialog.h"

#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>

namespace orvel {
namespace {

// Qt's file list words sizes and dates in the system's locale, which may be C (English);
// the program's dialogs are German, so the list is too: sizes and dates in the default
// locale (German), as the file types already are.
class GermanFileList final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override {
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
        case 1:
            if (files->isDir(source)) break;
            return QLocale().formattedDataSize(files->size(source));
        case 3:
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

std::optional<std::string> QtSaveFileDialog::Ask(const std::string& folder,
                                                 const std::string& fileName,
                                                 const std::string& filter) {
    QFileDialog dlg(parent_);
    dlg.setObjectName("cdgDialog");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!native_) dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    // The dialog owns it. Qt's own dialog only: a desktop's dialog words its list itself.
    dlg.setProxyModel(new GermanFileList(&dlg));
    dlg.setNameFilter(QString::fromStdString(filter));
    // Paths are the file system's bytes; its encoding turns them into text and back.
    dlg.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    if (!fileName.empty()) dlg.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

} // namespace orvel
