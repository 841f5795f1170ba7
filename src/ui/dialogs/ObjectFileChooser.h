#pragma once
#include "forms/ObjectFileChoice.h"
#include "platform/Services.h"

namespace orvel {

// The chooser of "Ein/Ausgabe-Datei" (forms/ObjectFileChoice.h decides) in the program's
// folder, proposing the program title's file there. True when "Datei" was written.
bool ChooseObjectFile(Services& services);

} // namespace orvel
