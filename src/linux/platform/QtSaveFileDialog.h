/*
 * Asks in a Qt file dialog where to save and returns the chosen path, or nothing on cancel; with
 * native_ false it is Qt's own dialog, not the desktop's.
 */
#pragma once
#include "run/Services.h"

#include <optional>
#include <string>

class QWidget;

namespace orvel {

class QtSaveFileDialog final : public SaveFileDialog {
public:
    explicit QtSaveFileDialog(QWidget* parent = nullptr, bool nativeDialog = true)
        : parent_(parent), native_(nativeDialog) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    std::optional<std::string> Ask(const std::string& folder, const std::string& fileName,
                                   const std::string& filter) override;

private:
    QWidget* parent_;
    bool native_;
};

} // namespace orvel
