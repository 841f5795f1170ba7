#pragma once
#include "numerics/Trig.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orvel {

// One body: position in metres, then velocity in metres per second. The layout is that of
// one 48-byte record of the object file.
struct ObjectRecord {
    double X = 0, Y = 0, Z = 0;
    double VX = 0, VY = 0, VZ = 0;

    // Components by number, k = 1, 2, 3 (x, y, z).
    double& P(int k) { return k == 1 ? X : k == 2 ? Y : Z; }
    double& V(int k) { return k == 1 ? VX : k == 2 ? VY : VZ; }
    double P(int k) const { return k == 1 ? X : k == 2 ? Y : Z; }
    double V(int k) const { return k == 1 ? VX : k == 2 ? VY : VZ; }
    friend bool operator==(const ObjectRecord&, const ObjectRecord&) = default;
};
static_assert(sizeof(ObjectRecord) == 48);

// The distance from the origin. The squares overflow beyond about 1e154 m: then the sum is
// scaled (hypot), and the result stays finite.
inline double DistanceFromOrigin(const ObjectRecord& o) {
    const double d = std::sqrt(o.X * o.X + o.Y * o.Y + o.Z * o.Z);
    if (std::isinf(d)) return std::min(numerics::Hypot(o.X, o.Y, o.Z), DBL_MAX);
    return d;
}

inline constexpr int kRecordSize = 48;
inline constexpr int kMaxObjects = 32767; // the 16-bit object count

} // namespace orvel
