#pragma once
#include "run/DisplayChoice.h"

namespace orvel {

// Looks, before Qt is started, at what the environment names and what answers there: an X
// server (a real connection), a Wayland compositor (its socket) and Qt's Wayland plugin.
DisplayFacts ProbeDisplays();

} // namespace orvel
