#pragma once
#include <string>
#include <vector>

namespace orvel {

enum class Mode { Run, Settings, SetPassword, None };

// The arguments after the program name, joined by single spaces.
std::string JoinArguments(const std::vector<std::string>& args);

// The letter tests, made anywhere in the whole text and in this order: "s" runs the saver,
// an empty text or "c" opens the settings, "a" the password dialog; anything else ends.
Mode ChooseMode(const std::string& commandLine);

} // namespace orvel
