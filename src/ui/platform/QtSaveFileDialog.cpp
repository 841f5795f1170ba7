/*
 * Builds and runs a modal Qt save dialog for each call and hands the chosen path back as
 * file-system bytes, or no value when nothing was chosen.
 */
#include "platform/SaveDialog.h"

#include <QFile>
#include <QFileDialog>

namespace orvel {

std::optional<std::string> QtSaveFileDialog::Ask(const std::string& folder,
                                                 const std::string& fileName,
                                                 const std::string& filter) {
    QFileDialog dlg(parent_);
    dlg.setObjectName("cdgDialog");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile also accepts a name that does not exist yet, which a first save needs.
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (!native_) dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setNameFilter(QString::fromStdString(filter));
    // Paths are the file system's bytes; its encoding turns them into text and back.
    dlg.setDirectory(QFile::decodeName(QByteArray::fromStdString(folder)));
    // With an empty name nothing is preselected and the dialog just opens in the folder.
    if (!fileName.empty()) dlg.selectFile(QFile::decodeName(QByteArray::fromStdString(fileName)));
    if (dlg.exec() != QDialog::Accepted) return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty()) return std::nullopt;
    return QFile::encodeName(files.first()).toStdString();
}

} // namespace orvel
