#pragma once
#include "state/ModSCR.h"

#include <cstdint>
#include <random>

namespace orvel {

// A new cloud of count objects on the sphere of radius m.Extent, moving radially with the
// speed that the density ratio lambda gives. Returns false when the speed is not a finite
// number for these values (negative mass, overflow); the table is then left empty.
bool GenerateCloud(ModSCR& m, int count, double lambda, std::mt19937_64& rng);

// The common radial speed factor v0 / ((R^2 Lambda) c) of a new cloud (0 when every
// velocity is zero).
double RadialSpeedFactor(int count, double mass, double radius, double lambda);

// A seed from a fine clock, so two clouds made within one second still differ.
std::uint64_t ClockSeed();

} // namespace orvel
