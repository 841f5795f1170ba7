#pragma once
// The dialogs' platform services on Windows: message boxes and the save-file dialog, behind the
// core's interfaces.
#include <windows.h>

#include "run/Services.h"

namespace orvel::win {

// MessageBoxW with the caption "OrvelBS", the icon and the preselected button asked for, over
// the thread's active window (the dialog that asks).
class WinMessageBox final : public MessageBoxService {
public:
    MsgButton Show(MsgIcon icon, const std::string& text, const std::vector<MsgButton>& buttons,
                   MsgButton preselected) override;
};

// GetSaveFileNameW with one filter entry, the initial folder and name, ".dat" added to a name
// without extension, and no question of its own before an existing file is named; over the
// thread's active window.
class WinSaveDialog final : public SaveFileDialog {
public:
    std::optional<std::string> Ask(const std::string& folder, const std::string& fileName,
                                   const std::string& filter) override;
};

} // namespace orvel::win
