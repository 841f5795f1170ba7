#pragma once
#include <string>
#include <vector>

class QWidget;

namespace orvel {

enum class MsgIcon { Warning, Question };
enum class MsgButton { Ok, Yes, No, Cancel };

// A modal message box with the program title "OrvelBS" as caption; returns the button
// pressed (Cancel when closed with Escape or the close box and a Cancel button exists).
class MessageBoxService {
public:
    virtual ~MessageBoxService() = default;
    virtual MsgButton Show(MsgIcon icon, const std::string& text,
                           const std::vector<MsgButton>& buttons, MsgButton preselected) = 0;
    MsgButton Warn(const std::string& text) {
        return Show(MsgIcon::Warning, text, {MsgButton::Ok}, MsgButton::Ok);
    }
};

class QtMessageBox final : public MessageBoxService {
public:
    explicit QtMessageBox(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    MsgButton Show(MsgIcon icon, const std::string& text, const std::vector<MsgButton>& buttons,
                   MsgButton preselected) override;

private:
    QWidget* parent_;
};

} // namespace orvel
