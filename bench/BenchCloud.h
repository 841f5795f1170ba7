#pragma once
#include "state/ModSCR.h"

#include <random>

namespace orvel {

// A cloud filling the ball of radius 1e11 m with velocity components up to a third of light
// speed, for the drawing benchmarks.
inline ModSCR BallCloud(int n, unsigned seed) {
    ModSCR m;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1);
    m.Objects.resize(static_cast<std::size_t>(n));
    for (ObjectRecord& o : m.Objects) {
        do {
            o.X = u(rng), o.Y = u(rng), o.Z = u(rng);
        } while (o.X * o.X + o.Y * o.Y + o.Z * o.Z > 1);
        o.X *= 1e11, o.Y *= 1e11, o.Z *= 1e11;
        o.VX = u(rng) * 1e8, o.VY = u(rng) * 1e8, o.VZ = u(rng) * 1e8;
    }
    m.ObjectCount = static_cast<std::int16_t>(n);
    return m;
}

} // namespace orvel
