#include "platform/SaveDialog.h"

#include <QFileDialog>

namespace orvel {

std::optional<std::string> QtSaveFileDialog::Ask(const std::string& folder,
                                                 const std::string& fileName,
                                                 const std::string& filter) {
    QFileDialog dlg(parent_);
    dlg.setObjectName("cdgDialog");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!native_) dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setNameFilter(QString::fromStdString(filter));
    dlg.setDirectory(QString::fromStdString(folder));
    if (!fileName.empty()) dlg.selectFile(QString::fromStdString(fileName));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return files.first().toStdString();
}

} // namespace orvel
