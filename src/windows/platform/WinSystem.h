#pragma once
#include "run/ProgramPlace.h"
#include "state/Conversions.h"

#include <string>

namespace orvel::win {

// The decimal separator of the user's locale (GetLocaleInfoEx).
NumberLocale UserNumberLocale();

// Where this program lives: its folder and name, and %LOCALAPPDATA%\OrvelBS for its data.
ProgramPlace ThisProgramPlace();

// A warning in a message box with the caption "OrvelBS", above every other window.
void Warn(const std::string& text, void* owner = nullptr);

} // namespace orvel::win
