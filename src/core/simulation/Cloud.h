#pragma once
#include "state/ModSCR.h"

#include <cstdint>
#include <random>

namespace orvel {

// Why a new cloud cannot move as its settings say.
enum class CloudFault {
    None,
    NegativeMass, // the pull of a negative mass has no starting speed
    OutOfRange,   // the speed, or the factor that turns positions into velocities, is not a
                  // finite non-zero double for values this large or small
};

// A new cloud of count objects on the sphere of radius m.Extent, moving radially with the
// speed that the density ratio lambda gives. Returns false, with the cause in *why, when some
// object would move and the speed cannot be formed for these values; the table is then left
// empty.
bool GenerateCloud(ModSCR& m, int count, double lambda, std::mt19937_64& rng,
                   CloudFault* why = nullptr);

// The common radial speed factor v0 / ((R^2 Lambda) c) of a new cloud: 0 when every velocity
// is zero; finite, at most light speed / |R| in size and with the sign of Lambda otherwise.
struct RadialSpeed {
    double factor;
    CloudFault fault;
};
RadialSpeed RadialSpeedFactor(int count, double mass, double radius, double lambda);

// The next number of rng as a double uniform in [0, 1): its top 53 bits times 2^-53. The
// standard's distributions leave their arithmetic to the library; this one is the same on
// every platform, as the engine itself is.
double UniformUnit(std::mt19937_64& rng);

// A seed from a fine clock, so two clouds made within one second still differ.
std::uint64_t ClockSeed();

} // namespace orvel
