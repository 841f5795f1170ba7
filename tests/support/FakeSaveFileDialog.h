#pragma once
#include "run/Services.h"

#include <optional>
#include <string>

namespace orvel {

// Answers with a preset path (or cancels) and records what it was asked.
class FakeSaveFileDialog final : public SaveFileDialog {
public:
    std::optional<std::string> Ask(const std::string& folder, const std::string& fileName,
                                   const std::string& filter) override {
        askedFolder = folder;
        askedName = fileName;
        askedFilter = filter;
        ++calls;
        return answer;
    }
    std::optional<std::string> answer;
    std::string askedFolder, askedName, askedFilter;
    int calls = 0;
};

} // namespace orvel
