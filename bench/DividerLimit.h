#pragma once
#include <cstdint>
#include <string>

namespace orvel::bench {

// The rate at which the core's divide/square-root unit alone can serve the pull kernel on
// the SIMD target the kernel dispatches to now: lanes per second of one square root, three
// cubes' worth of multiplies and three divisions each, which is what one ordered pair costs
// (a pair of the symmetric pass serves two ordered pairs for the same work). Measured on the
// calling thread for about the given time, the best of a few rounds.
double DividerLimitPairsPerSecond(double seconds);

// The same unit's rate just now: all the lanes served over about the given time (from 10
// microseconds on) by the time it took, as a pass's rate is taken. On a host whose load
// comes and goes, a pass and this right after it meet the same load.
double DividerRateNow(double seconds);

// Makes the kernels use the SIMD target named by ORVEL_SIMD_TARGET ("AVX2", "AVX3", "SSE4",
// ...; case does not matter), if it is set. Exits with a message naming the targets this
// CPU offers if the name is not one of them. Called by every benchmark; acts once.
void UseTargetFromEnvironment();

} // namespace orvel::bench
