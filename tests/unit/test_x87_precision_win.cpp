// On Windows a new thread starts with the x87 unit's precision control at 53 bits, while the
// C runtime's start-up sets the main thread to 64: code that computed on the x87 unit (as the
// C library's exp and log do) would give a worker other bits than the main thread. The core's
// arithmetic is SSE2 only, so a thread's x87 control word must change nothing: the cloud, the
// literal step and the shipped engine (whose own workers start as the system makes them) give
// the same bytes under each precision.
#include "numerics/Trig.h"
#include "simulation/Cloud.h"
#include "simulation/FastPhysics.h"
#include "simulation/Physics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

using namespace orvel;

namespace {

std::uint16_t ControlWord() {
    std::uint16_t cw = 0;
    asm volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void SetControlWord(std::uint16_t cw) {
    asm volatile("fldcw %0" : : "m"(cw));
}

struct Outcome {
    std::vector<ObjectRecord> literal, fastOne, fastMany;
    std::vector<double> functions;
    bool operator==(const Outcome&) const = default;
};

// A dense relativistic cloud, where every step runs the velocity law's exp and log, stepped
// by each engine from the same generated start; and the elementary functions on their own.
Outcome Compute() {
    Outcome out;
    auto run = [](PhysicsEngine& engine) {
        ModSCR m;
        m.Mass = 5e25;
        m.Extent = 1;
        m.TimeStep = 1e-6;
        std::mt19937_64 rng(36);
        EXPECT_TRUE(GenerateCloud(m, 300, 1, rng));
        engine.Prepare(m);
        for (int f = 0; f < 20; ++f) StepPhysics(m, engine);
        return m.Objects;
    };
    LiteralPhysics literal;
    FastPhysics one(1), many(4);
    out.literal = run(literal);
    out.fastOne = run(one);
    out.fastMany = run(many);
    std::mt19937_64 rng(37);
    for (int i = 0; i < 20000; ++i) {
        const double x = (UniformUnit(rng) - 0.5) * 1e3;
        out.functions.push_back(numerics::Sin(x));
        out.functions.push_back(numerics::Cos(x));
        out.functions.push_back(numerics::Atan(x));
        out.functions.push_back(numerics::Hypot(1.0, x));
    }
    return out;
}

} // namespace

TEST(X87Precision, AThreadsPrecisionControlChangesNoResult) {
    const Outcome mainThread = Compute();
    EXPECT_EQ(mainThread.literal, mainThread.fastOne);
    EXPECT_EQ(mainThread.literal, mainThread.fastMany);
    // 53 bits (what a new thread of Windows starts with), 64 bits (the runtime's main thread),
    // 24 bits.
    for (const std::uint16_t cw :
         {std::uint16_t{0x027f}, std::uint16_t{0x037f}, std::uint16_t{0x007f}}) {
        Outcome worker;
        std::uint16_t seen = 0;
        std::thread t([&] {
            SetControlWord(cw);
            seen = ControlWord();
            worker = Compute();
        });
        t.join();
        EXPECT_EQ(seen, cw) << "the control word did not take";
        EXPECT_TRUE(worker == mainThread) << "x87 control word " << std::hex << cw;
    }
}
