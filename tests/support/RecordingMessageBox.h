#pragma once
#include "run/Services.h"

#include <string>
#include <vector>

namespace orvel {

// Records every box and answers from a queue (Ok, or the preselected button,
// when the queue is empty).
class RecordingMessageBox final : public MessageBoxService {
public:
    struct Shown {
        MsgIcon icon;
        std::string text;
        std::vector<MsgButton> buttons;
        MsgButton preselected;
    };
    MsgButton Show(MsgIcon icon, const std::string& text, const std::vector<MsgButton>& buttons,
                   MsgButton preselected) override {
        shown.push_back({icon, text, buttons, preselected});
        if (answers.empty()) return preselected;
        MsgButton b = answers.front();
        answers.erase(answers.begin());
        return b;
    }
    std::vector<Shown> shown;
    std::vector<MsgButton> answers;
};

} // namespace orvel
