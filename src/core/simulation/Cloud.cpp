#include "simulation/Cloud.h"

#include "numerics/Trig.h"
#include "simulation/Physics.h"

#include <chrono>
#include <cmath>

namespace orvel {

double UniformUnit(std::mt19937_64& rng) {
    return static_cast<double>(rng() >> 11) * 0x1p-53;
}

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

RadialSpeed RadialSpeedFactor(int count, double mass, double radius, double lambda) {
    if (lambda == 0) return {0, CloudFault::None};
    const double c = LightSpeed, G = GravConst;
    const double b = G * mass * count; // N m G
    if (b < 0) return {std::nan(""), CloudFault::NegativeMass};
    if (b == 0) return {0, CloudFault::None};
    // Written directly, v0 = sqrt((2S - 2NmG) G m N) with S = sqrt(c^4 L^2 R^2 + (NmG)^2)
    // cancels when c^4 L^2 R^2 is small beside (NmG)^2 and gives speeds above light speed,
    // zero or NaN. With 2S - 2NmG = 2 c^4 L^2 R^2 / (S + NmG) and q = NmG / (c^2 |L| |R|),
    // the speed v0 / (|L| |R| c) is c sqrt(2q / (sqrt(1 + q^2) + q)): nothing cancels, the
    // root is at most 1, and no square of a large number is formed. Above q = 1 the same
    // fraction is taken as 2 / (sqrt(1/q^2 + 1) + 1), so that q = infinity gives 1.
    const double q = b / (c * c) / std::fabs(lambda) / std::fabs(radius);
    if (q == 0) return {0, CloudFault::OutOfRange}; // the speed itself underflows
    const double fraction =
        q <= 1 ? 2 * q / (numerics::Hypot(1.0, q) + q) : 2 / (numerics::Hypot(1.0, 1 / q) + 1);
    const double speed = c * std::sqrt(fraction);
    const double factor = std::copysign(speed / std::fabs(radius), lambda);
    if (!std::isfinite(factor) || factor == 0) return {factor, CloudFault::OutOfRange};
    return {factor, CloudFault::None};
}

bool GenerateCloud(ModSCR& m, int count, double lambda, std::mt19937_64& rng, CloudFault* why) {
    const double pi = numerics::Pi();
    const double R = m.Extent;
    bool anyMoving = false; // the factor matters only where some component is non-zero
    const RadialSpeed speed = RadialSpeedFactor(count, m.Mass, R, lambda);
    const double factor = speed.factor;
    m.Objects.assign(static_cast<std::size_t>(count), ObjectRecord{});
    m.ObjectCount = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i) {
        ObjectRecord& o = m.Objects[i];
        const double b = UniformUnit(rng) * 1.998 - 0.999;
        const double lat = numerics::Atan(b / std::sqrt(1 - b * b));
        const double az = 2 * UniformUnit(rng) * pi;
        const double cosLat = numerics::Cos(lat);
        o.X = numerics::Cos(az) * R * cosLat;
        o.Y = numerics::Sin(az) * R * cosLat;
        o.Z = numerics::Sin(lat) * R;
        for (int k = 1; k <= 3; ++k) {
            if (lambda == 0 || o.P(k) == 0) {
                o.V(k) = 0;
            } else {
                o.V(k) = factor * o.P(k);
                anyMoving = true;
            }
        }
    }
    if (why) *why = anyMoving ? speed.fault : CloudFault::None;
    if (anyMoving && speed.fault != CloudFault::None) {
        m.Objects.clear();
        m.ObjectCount = 0;
        return false;
    }
    return true;
}

} // namespace orvel
