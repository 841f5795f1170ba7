#pragma once
#include "state/Conversions.h"
#include "state/ModSCR.h"
#include "state/Settings.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace orvel {

// What InitObjects needs from outside.
struct InitContext {
    SettingsStore& settings;
    NumberLocale locale;
    std::string defaultDataFile;                        // the run's default for "Datei"
    std::function<bool(const std::string&)> fileExists; // FileSystem's test
    std::uint64_t seed = 0;                             // 0: seed from the clock
};

struct InitResult {
    bool ok = true;
    bool loadedFromFile = false;
    std::string message; // German, for the user, when not ok
};

// Reads the run parameters and fills the table from the object file or a new cloud. On
// failure the table is left empty (ObjectCount 0) and nothing is to be written.
InitResult InitObjects(ModSCR& m, const InitContext& ctx);

// A new cloud of count objects on the sphere of the given radius, moving radially with the
// speed that the density ratio lambda gives. Returns false when the speed is not a finite
// number for these values (negative mass, overflow).
bool GenerateCloud(ModSCR& m, int count, double lambda, std::mt19937_64& rng);

// The common radial speed factor v0 / ((R^2 Lambda) c) of a new cloud (0 when every
// velocity is zero).
double RadialSpeedFactor(int count, double mass, double radius, double lambda);

std::uint64_t ClockSeed();

} // namespace orvel
