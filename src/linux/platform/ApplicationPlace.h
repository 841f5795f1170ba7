#pragma once
#include "run/ProgramPlace.h"

namespace orvel {

// Where this program lives, as Qt knows it: its folder and name, and the per-user data folder
// (QStandardPaths::AppDataLocation). Needs a QCoreApplication.
ProgramPlace ApplicationPlace();

} // namespace orvel
