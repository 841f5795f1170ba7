#include "simulation/Physics.h"

#include "numerics/ExpLog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace orvel {

// The cases of the two functions, apart from their exp and ln, so that the staged update below
// takes exactly the same steps.
namespace {

// TanhCapped(x) is 1 when this is false, else (e - 1)/(e + 1) with e = exp(2x).
bool TanhNeedsExp(double x) {
    return !(x > kRapidityCap);
}

double TanhFromExp(double e) {
    return (e - 1) / (e + 1);
}

// ArtanhCapped(x) is ln(arg)/2 when this is true, else value.
bool ArtanhNeedsLog(double x, double& arg, double& value) {
    if (std::isinf(x)) {
        value = 0;
        return false;
    }
    if (std::fabs(x) != 1) {
        arg = std::fabs((x + 1) / (1 - x));
        return true;
    }
    value = kRapidityCap;
    return false;
}

} // namespace

double TanhCapped(double x) {
    return TanhNeedsExp(x) ? TanhFromExp(numerics::Exp(2 * x)) : 1;
}

double ArtanhCapped(double x) {
    double arg, value;
    return ArtanhNeedsLog(x, arg, value) ? numerics::Log(arg) / 2 : value;
}

void PullLiteral(const ModSCR& m, int i, double a[3]) {
    const ObjectRecord& oi = m.Objects[i];
    const double mg = m.Mass * GravConst;
    a[0] = a[1] = a[2] = 0;
    for (int j = 0; j < m.ObjectCount; ++j) {
        const ObjectRecord& oj = m.Objects[j];
        const double dx = oi.X - oj.X, dy = oi.Y - oj.Y, dz = oi.Z - oj.Z;
        const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
        const double r3 = r * r * r;
        if (r3 > 0) {
            a[0] += (oj.X - oi.X) * mg / r3;
            a[1] += (oj.Y - oi.Y) * mg / r3;
            a[2] += (oj.Z - oi.Z) * mg / r3;
        }
    }
}

bool VelocityUpdate::Begin(const ObjectRecord& o, const double a[3], double timeStep) {
    constexpr double c2 = LightSpeed * LightSpeed;
    needLog = needExp = false;
    if (std::isnan(a[0]) || std::isnan(a[1]) || std::isnan(a[2])) return false;
    const double v2 = o.VX * o.VX + o.VY * o.VY + o.VZ * o.VZ;
    double A = std::sqrt(a[0] * a[0] + a[1] * a[1] + a[2] * a[2]);
    if (A == 0) return false; // no pull: nothing to act along
    if (std::isfinite(A)) {
        u = (o.VX * a[0] + o.VY * a[1] + o.VZ * a[2]) / A;
        for (int k = 0; k < 3; ++k) n[k] = a[k] / A;
    } else {
        // The squares or a pair overflowed: take the direction of the pull from the scaled
        // (or, for infinite components, the limiting) vector; the kick is then unbounded.
        const double big = std::max({std::fabs(a[0]), std::fabs(a[1]), std::fabs(a[2])});
        double b[3];
        for (int k = 0; k < 3; ++k)
            b[k] =
                std::isinf(big) ? (std::isinf(a[k]) ? std::copysign(1.0, a[k]) : 0.0) : a[k] / big;
        const double B = std::sqrt(b[0] * b[0] + b[1] * b[1] + b[2] * b[2]);
        for (int k = 0; k < 3; ++k) n[k] = b[k] / B;
        u = o.VX * n[0] + o.VY * n[1] + o.VZ * n[2];
        A = HUGE_VAL;
    }
    const double w2 = v2 - u * u;
    // Faster than light across the pull (only from rounding or a prepared file): treated
    // as the limit case s = 0.
    s = c2 - w2 > 0 ? std::sqrt(c2 - w2) : 0;
    if (s != 0) {
        kick = ((timeStep * A) * s) / c2;
        needLog = ArtanhNeedsLog(u / s, logArg, artanh);
    }
    return true;
}

bool VelocityUpdate::Middle(double lnArg) {
    if (s == 0) return true;
    if (needLog) artanh = lnArg / 2;
    const double eta = artanh + kick;
    if (std::isnan(eta)) return false;
    needExp = TanhNeedsExp(eta);
    expArg = 2 * eta;
    return true;
}

void VelocityUpdate::End(ObjectRecord& o, double expValue) const {
    constexpr double c2 = LightSpeed * LightSpeed;
    double u1 = 0;
    if (s != 0) u1 = (needExp ? TanhFromExp(expValue) : 1) * s;
    double v[3] = {o.VX, o.VY, o.VZ};
    for (int k = 0; k < 3; ++k) {
        v[k] = v[k] + n[k] * (u1 - u);
        if (std::fabs(v[k]) > LightSpeed) v[k] = c2 / v[k];
    }
    if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) return;
    o.VX = v[0];
    o.VY = v[1];
    o.VZ = v[2];
}

void UpdateVelocity(ObjectRecord& o, const double a[3], double timeStep) {
    VelocityUpdate up;
    if (!up.Begin(o, a, timeStep)) return;
    if (!up.Middle(up.needLog ? numerics::Log(up.logArg) : 0)) return;
    up.End(o, up.needExp ? numerics::Exp(up.expArg) : 0);
}

void PositionPass(ModSCR& m) {
    for (int i = 0; i < m.ObjectCount; ++i) {
        ObjectRecord& o = m.Objects[i];
        const double x = o.X + m.TimeStep * o.VX;
        const double y = o.Y + m.TimeStep * o.VY;
        const double z = o.Z + m.TimeStep * o.VZ;
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(z)) {
            o.X = x;
            o.Y = y;
            o.Z = z;
        }
        const double d = DistanceFromOrigin(o);
        if (d > m.Extent) m.Extent = d;
    }
}

double LargestDistance(const ModSCR& m) {
    double extent = 0;
    for (int i = 0; i < m.ObjectCount; ++i) {
        const double d = DistanceFromOrigin(m.Objects[static_cast<std::size_t>(i)]);
        if (d > extent) extent = d;
    }
    return extent;
}

void LiteralPhysics::VelocityPass(ModSCR& m) {
    // Pulls depend only on positions, which this pass does not change, so updating each
    // velocity right after its pull is the same as summing all pulls first.
    for (int i = 0; i < m.ObjectCount; ++i) {
        double a[3];
        PullLiteral(m, i, a);
        UpdateVelocity(m.Objects[i], a, m.TimeStep);
    }
}

void StepPhysics(ModSCR& m, PhysicsEngine& engine) {
    m.Extent = 0;
    engine.VelocityPass(m);
    PositionPass(m);
}

} // namespace orvel
