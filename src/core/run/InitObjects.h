#pragma once
#include "state/Conversions.h"
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <cstdint>
#include <functional>
#include <string>

namespace orvel {

// What InitObjects needs from outside.
struct InitContext {
    SettingsStore& settings;
    NumberLocale locale;
    std::string defaultDataFile;                        // the run's default for "Datei"
    std::function<bool(const std::string&)> fileExists; // FileSystem's test
    std::uint64_t seed = 0;                             // 0: seed from the clock
    std::string dataFolder = {}; // where a relative "Datei" lives (ResolveDataFile); "": as given
    // Why the table could never be saved in the file (SaveTargetProblem), asked before the run
    // starts; none: not asked.
    std::function<std::string(const std::string& path, bool defaultPlace)> saveTargetProblem = {};
};

struct InitResult {
    bool ok = true;
    bool loadedFromFile = false;
    std::string message; // German, for the user, when not ok
};

// The generator's seed that tests give in the environment variable ORVEL_SEED (a decimal
// number from 1 to 2^64 - 1), so that a new cloud can be made again on any platform; 0 (seed
// from the clock) when it is not set or not such a number.
inline constexpr const char* kSeedVariable = "ORVEL_SEED";
std::uint64_t ParseSeed(const char* text);
std::uint64_t SeedFromEnvironment();

// Reads the run parameters (the run's defaults of the settings table) and fills the table
// from the object file or a new cloud. On failure the table is left empty (ObjectCount 0)
// and nothing is to be written.
InitResult InitObjects(ModSCR& m, const InitContext& ctx);

} // namespace orvel
