#include "run/ModeChoice.h"

namespace orvel {

std::string JoinArguments(const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i) out += ' ';
        out += args[i];
    }
    return out;
}

Mode ChooseMode(const std::string& commandLine) {
    std::string lower = commandLine;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (lower.find('s') != std::string::npos) return Mode::Run;
    if (commandLine.empty() || lower.find('c') != std::string::npos) return Mode::Settings;
    if (lower.find('a') != std::string::npos) return Mode::SetPassword;
    return Mode::None;
}

} // namespace orvel
