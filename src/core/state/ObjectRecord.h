#pragma once
#include <cstdint>
#include <vector>

namespace orvel {

// One body: position in metres, then velocity in metres per second. The layout is that of
// one 48-byte record of the object file.
struct ObjectRecord {
    double X = 0, Y = 0, Z = 0;
    double VX = 0, VY = 0, VZ = 0;

    double& P(int k) { return (&X)[k - 1]; } // k = 1, 2, 3
    double& V(int k) { return (&VX)[k - 1]; }
    double P(int k) const { return (&X)[k - 1]; }
    double V(int k) const { return (&VX)[k - 1]; }
    friend bool operator==(const ObjectRecord&, const ObjectRecord&) = default;
};
static_assert(sizeof(ObjectRecord) == 48);

inline constexpr int kRecordSize = 48;
inline constexpr int kMaxObjects = 32767; // the 16-bit object count

} // namespace orvel
