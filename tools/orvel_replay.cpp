// Steps an object file with the literal frame step, for checking what a run saved.
//
//   orvel_replay IN.dat TIMESTEP MASS FRAMES OUT.dat [literal|fast]
//
// loads IN.dat, runs FRAMES frames of the physics with the given time step (seconds) and mass
// (kilograms), written as a run stores them ("." as separator), and saves the table to OUT.dat.
// "fast" steps with the shipped engine instead of the literal loop (the two agree bit for bit;
// the fast one makes replays of long runs affordable). Exit status 0 on success, 2 on bad
// arguments or files.
#include "simulation/FastPhysics.h"
#include "simulation/Physics.h"
#include "state/Conversions.h"
#include "state/ObjectFile.h"

#include <charconv>
#include <cstdio>
#include <string>

using namespace orvel;

int main(int argc, char** argv) {
    const std::string engineName = argc == 7 ? argv[6] : "literal";
    if ((argc != 6 && argc != 7) || (engineName != "literal" && engineName != "fast")) {
        std::fprintf(stderr, "usage: %s IN.dat TIMESTEP MASS FRAMES OUT.dat [literal|fast]\n",
                     argv[0]);
        return 2;
    }
    const NumberLocale loc{"."};
    const auto timeStep = TextToNumber(argv[2], loc);
    const auto mass = TextToNumber(argv[3], loc);
    long long frames = -1;
    const std::string framesText = argv[4];
    std::from_chars(framesText.data(), framesText.data() + framesText.size(), frames);
    if (!timeStep || !mass || frames < 0) {
        std::fprintf(stderr, "orvel_replay: bad time step, mass or frame count\n");
        return 2;
    }
    LoadResult in = LoadObjectFile(argv[1]);
    if (in.status != FileStatus::Ok) {
        std::fprintf(stderr, "orvel_replay: %s\n",
                     DescribeFileError(in.status, in.error, argv[1], false).c_str());
        return 2;
    }
    ModSCR m;
    m.Objects = std::move(in.objects);
    m.ObjectCount = static_cast<std::int16_t>(m.Objects.size());
    m.TimeStep = *timeStep;
    m.Mass = *mass;
    std::unique_ptr<PhysicsEngine> engine;
    if (engineName == "fast")
        engine = std::make_unique<FastPhysics>(0);
    else
        engine = std::make_unique<LiteralPhysics>();
    engine->Prepare(m);
    for (long long f = 0; f < frames; ++f) StepPhysics(m, *engine);
    const SaveResult out = SaveObjectFile(argv[5], m.Objects, m.ObjectCount);
    if (out.status != FileStatus::Ok) {
        std::fprintf(stderr, "orvel_replay: %s\n",
                     DescribeFileError(out.status, out.error, argv[5], true).c_str());
        return 2;
    }
    return 0;
}
