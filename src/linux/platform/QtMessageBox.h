/*
 * Shows a modal Qt message box with the caller's choice of buttons and returns the one picked; a
 * changed parent counts from the next Show.
 */
#pragma once
#include "run/Services.h"

#include <string>
#include <vector>

class QWidget;

namespace orvel {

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
