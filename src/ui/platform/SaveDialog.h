#pragma once
#include <optional>
#include <string>

class QWidget;

namespace orvel {

// The save-file dialog of the object-file chooser: one filter entry, initial folder and
// name, no overwrite question of its own. No value: the user cancelled.
class SaveFileDialog {
public:
    virtual ~SaveFileDialog() = default;
    virtual std::optional<std::string> Ask(const std::string& folder, const std::string& fileName,
                                           const std::string& filter) = 0;
};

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
