#include "simulation/Cloud.h"

#include "simulation/Physics.h"

#include <chrono>
#include <cmath>

namespace orvel {

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

double RadialSpeedFactor(int count, double mass, double radius, double lambda) {
    if (lambda == 0) return 0;
    const double c = LightSpeed, G = GravConst, m = mass, R = radius, L = lambda;
    const double N = count;
    const double c4 = c * c * c * c;
    const double S = std::sqrt(c4 * (L * L * (R * R)) + G * G * (m * m * (N * N)));
    const double v0 = std::sqrt(((2 * S - ((2 * N) * m) * G) * G) * m * N);
    return v0 / ((R * R * L) * c);
}

bool GenerateCloud(ModSCR& m, int count, double lambda, std::mt19937_64& rng) {
    const double pi = 4 * std::atan(1.0);
    const double R = m.Extent;
    bool anyMoving = false; // the factor matters only where some component is non-zero
    const double factor = RadialSpeedFactor(count, m.Mass, R, lambda);
    m.Objects.assign(static_cast<std::size_t>(count), ObjectRecord{});
    m.ObjectCount = static_cast<std::int16_t>(count);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        ObjectRecord& o = m.Objects[i];
        const double b = uniform(rng) * 1.998 - 0.999;
        const double lat = std::atan(b / std::sqrt(1 - b * b));
        const double az = 2 * uniform(rng) * pi;
        o.X = std::cos(az) * R * std::cos(lat);
        o.Y = std::sin(az) * R * std::cos(lat);
        o.Z = std::sin(lat) * R;
        for (int k = 1; k <= 3; ++k) {
            if (lambda == 0 || o.P(k) == 0) {
                o.V(k) = 0;
            } else {
                o.V(k) = factor * o.P(k);
                anyMoving = true;
            }
        }
    }
    if (anyMoving && !std::isfinite(factor)) {
        m.Objects.clear();
        m.ObjectCount = 0;
        return false;
    }
    return true;
}

} // namespace orvel
