#pragma once
#include "state/ModSCR.h"

#include <memory>
#include <string>

namespace orvel {

inline constexpr double GravConst = 6.67e-11;
inline constexpr double LightSpeed = 3e8;
inline constexpr double kRapidityCap = 350; // TanhCapped gives exactly 1 above it

// tanh through exp(2x); exactly 1 above 350, so exp never overflows. exp and ln here are the
// correctly rounded numerics::Exp and numerics::Log, so every platform steps to the same bits.
double TanhCapped(double x);
// artanh through ln|(x+1)/(1-x)| / 2; 350 at x = +1 and x = -1; artanh(1/x) for |x| > 1,
// so its limit 0 for infinite x.
double ArtanhCapped(double x);

// The pull on object i (0-based) from every object, summed in increasing j; a pair whose
// cube of the distance is not positive adds nothing.
void PullLiteral(const ModSCR& m, int i, double a[3]);

// The speed-limited velocity update of one object from its summed pull, then the
// per-component cap. An update that has no direction (no pull, or a pull that is not a
// number) or that would leave a non-finite component keeps the old velocity for the frame.
void UpdateVelocity(ObjectRecord& o, const double a[3], double timeStep);

// UpdateVelocity in three stages around its ln and its exp, which take most of its time: an
// engine that runs each stage over a row of objects lets the functions of different objects
// overlap. Begin, then Middle with ln(logArg) (any value when !needLog), then End with
// exp(expArg) (any value when !needExp) is UpdateVelocity, to the bit; a false result keeps the
// old velocity.
struct VelocityUpdate {
    bool Begin(const ObjectRecord& o, const double a[3], double timeStep);
    bool Middle(double lnArg);
    void End(ObjectRecord& o, double expValue) const;

    bool needLog = false, needExp = false;
    double logArg = 0, expArg = 0;

private:
    double n[3] = {}, u = 0, s = 0, kick = 0, artanh = 0;
};

// Every object moves by timeStep times its velocity; Extent becomes the largest distance
// from the origin (0 without objects). A move that would overflow keeps the old position.
void PositionPass(ModSCR& m);

// The largest DistanceFromOrigin of any object of the table (0 for an empty table).
double LargestDistance(const ModSCR& m);

// The velocity pass of one frame: every object's velocity from the positions of the start
// of the frame. The literal loop is the reference that faster engines must match bit for bit.
class PhysicsEngine {
public:
    virtual ~PhysicsEngine() = default;
    virtual void Prepare(const ModSCR&) {} // the table was filled anew
    virtual void VelocityPass(ModSCR& m) = 0;
    virtual std::string Name() const = 0;
};

class LiteralPhysics final : public PhysicsEngine {
public:
    void VelocityPass(ModSCR& m) override;
    std::string Name() const override { return "literal"; }
};

// The engine a run uses.
std::unique_ptr<PhysicsEngine> MakeShippedPhysics();

// Steps 1, 2 and 4 of a frame: Extent := 0, velocity pass, position pass.
void StepPhysics(ModSCR& m, PhysicsEngine& engine);

} // namespace orvel
