#pragma once
#include "state/ObjectRecord.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvel {

// All state that the windows and procedures share. One instance lives in Main and is handed
// to the windows by reference; tests make a fresh one each.
//
// Objects is kept 0-based: the object with index i (1..ObjectCount) is Objects[i - 1].
struct ModSCR {
    std::vector<ObjectRecord> Objects; // always at least ObjectCount elements
    std::int16_t ObjectCount = 0;      // 1..32767 once filled
    std::string DataFilePath;          // the object file of this run or viewer opening

    bool Running = false; // the saver loop goes on while set

    double TimeStep = 0; // seconds per frame
    double Mass = 0;     // kilograms, every object
    double Extent = 0;   // metres: initial radius, then the largest distance from the origin
    bool RotateView = false;
    bool VelocityLines = false;
    double Theta = 0; // azimuth of the viewing direction, radians
    double Phi = 0;   // elevation, radians

    std::int32_t FrameCounter = 0; // frames completed in this run, shown by lblNummer

    // This start found the password in the older, reversible form and stored a hash instead:
    // the unlock question advises a new password.
    bool OlderPasswordReplaced = false;
};

} // namespace orvel
