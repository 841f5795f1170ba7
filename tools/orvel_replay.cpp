// Steps object files and makes new clouds with the core's own code, for checking what a run
// saved and that every build gives the same bytes.
//
//   orvel_replay IN.dat TIMESTEP MASS FRAMES OUT.dat [literal|fast]
//     loads IN.dat, runs FRAMES frames of the physics with the given time step (seconds) and
//     mass (kilograms), written as a run stores them ("." as separator), and saves the table
//     to OUT.dat. "fast" steps with the shipped engine instead of the literal loop (the two
//     agree bit for bit; the fast one makes replays of long runs affordable).
//   orvel_replay new SEED COUNT MASS RADIUS LAMBDA OUT.dat
//     saves the cloud that a run with these settings makes from the generator seed SEED (what
//     the programs make when ORVEL_SEED=SEED is set).
//   orvel_replay table TABLE [--threads N] [--engine literal|fast] [--target NAME|each]
//                      [--max-pairs P] [--out FILE] [--print-table]
//     runs every case of the replay table (tests/replay/replays.txt): makes its cloud, steps
//     it and compares the SHA-256 of the resulting object file with the table's. --threads:
//     the fast engine's threads (0, the default: all); --target: the SIMD target of the fast
//     engine (each: every target this CPU runs, case by case); --max-pairs: only the cases of
//     at most P ordered pairs (count^2 * frames); --out: the case names and hashes found, one
//     per line; --print-table: the table with the hashes found, to stdout.
//
// Exit status 0 on success, 1 when a case's hash differs from the table's, 2 on bad
// arguments or files.
#include "numerics/Trig.h"
#include "simulation/Cloud.h"
#include "simulation/FastPhysics.h"
#include "simulation/Physics.h"
#include "state/Conversions.h"
#include "state/ObjectFile.h"

#include <sodium.h>

#include <bit>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace orvel;

namespace {

const NumberLocale kDot{"."};

std::optional<long long> Integer(const std::string& text) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::optional<std::uint64_t> Unsigned(const std::string& text) {
    std::uint64_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return v;
}

std::string Hex(const unsigned char* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

// The SHA-256 of the object file that holds these records.
std::string FileHash(const std::vector<ObjectRecord>& objects) {
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    for (const ObjectRecord& o : objects) {
        unsigned char rec[kRecordSize];
        EncodeRecord(o, rec);
        crypto_hash_sha256_update(&st, rec, sizeof rec);
    }
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&st, out);
    return Hex(out, sizeof out);
}

// The SHA-256 of the elementary functions' results on count arguments drawn from the seed:
// arguments across the whole double range, the generation's and the view's ranges, and
// around multiples of pi/2, so that a build whose functions differ in one bit shows it.
std::string FunctionsHash(long long count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    crypto_hash_sha256_state st;
    crypto_hash_sha256_init(&st);
    auto put = [&st](double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        unsigned char b[8];
        for (int k = 0; k < 8; ++k) b[k] = static_cast<unsigned char>(bits >> (8 * k));
        crypto_hash_sha256_update(&st, b, sizeof b);
    };
    const double pi = numerics::Pi();
    for (long long i = 0; i < count; ++i) {
        const std::uint64_t r = rng();
        double x;
        switch (i % 4) {
        case 0:
            x = std::bit_cast<double>((r & ~(std::uint64_t{0x7ff} << 52)) |
                                      (((r >> 52) % 2047) << 52));
            break; // any finite double
        case 1:
            x = (UniformUnit(rng) * 2 - 1) * 8;
            break;
        case 2:
            x = static_cast<double>(static_cast<std::int64_t>(r % 20001) - 10000) * pi / 2 +
                (UniformUnit(rng) - 0.5) * 1e-9;
            break;
        default:
            x = (UniformUnit(rng) * 2 - 1) * 1e4;
            break;
        }
        put(numerics::Sin(x));
        put(numerics::Cos(x));
        put(numerics::Atan(x));
        put(numerics::Hypot(x, UniformUnit(rng) * x));
        put(numerics::Hypot(x, 1.0, UniformUnit(rng)));
    }
    unsigned char out[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&st, out);
    return Hex(out, sizeof out);
}

int Step(int argc, char** argv) {
    const std::string engineName = argc == 7 ? argv[6] : "literal";
    if ((argc != 6 && argc != 7) || (engineName != "literal" && engineName != "fast")) {
        std::fprintf(stderr, "usage: %s IN.dat TIMESTEP MASS FRAMES OUT.dat [literal|fast]\n",
                     argv[0]);
        return 2;
    }
    const auto timeStep = TextToNumber(argv[2], kDot);
    const auto mass = TextToNumber(argv[3], kDot);
    const auto frames = Integer(argv[4]);
    if (!timeStep || !mass || !frames || *frames < 0) {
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
    for (long long f = 0; f < *frames; ++f) StepPhysics(m, *engine);
    const SaveResult out = SaveObjectFile(argv[5], m.Objects, m.ObjectCount);
    if (out.status != FileStatus::Ok) {
        std::fprintf(stderr, "orvel_replay: %s\n",
                     DescribeFileError(out.status, out.error, argv[5], true).c_str());
        return 2;
    }
    return 0;
}

struct CloudSettings {
    int count = 0; // objects, or the functions' arguments
    double mass = 0, radius = 0, lambda = 0;
    std::uint64_t seed = 0;
};

// The cloud of a run with these settings; false (with a message) when it cannot be made.
bool MakeCloud(const CloudSettings& s, ModSCR& m) {
    m.Mass = s.mass;
    m.Extent = s.radius;
    std::mt19937_64 rng(s.seed);
    if (!GenerateCloud(m, s.count, s.lambda, rng)) {
        std::fprintf(stderr, "orvel_replay: no cloud can start with these settings\n");
        return false;
    }
    return true;
}

int New(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s new SEED COUNT MASS RADIUS LAMBDA OUT.dat\n", argv[0]);
        return 2;
    }
    CloudSettings s;
    const auto seed = Unsigned(argv[2]);
    const auto count = Integer(argv[3]);
    const auto mass = TextToNumber(argv[4], kDot), radius = TextToNumber(argv[5], kDot),
               lambda = TextToNumber(argv[6], kDot);
    if (!seed || !count || *count < 1 || *count > kMaxObjects || !mass || !radius || !lambda) {
        std::fprintf(stderr, "orvel_replay: bad seed, count, mass, radius or lambda\n");
        return 2;
    }
    s = {static_cast<int>(*count), *mass, *radius, *lambda, *seed};
    ModSCR m;
    if (!MakeCloud(s, m)) return 2;
    const SaveResult out = SaveObjectFile(argv[7], m.Objects, m.ObjectCount);
    if (out.status != FileStatus::Ok) {
        std::fprintf(stderr, "orvel_replay: %s\n",
                     DescribeFileError(out.status, out.error, argv[7], true).c_str());
        return 2;
    }
    return 0;
}

// One line of the replay table:
//   name shape count mass radius lambda seed timestep frames sha256
// shape "sphere": the cloud of a run with these settings; "pairs": that cloud of count/2
// objects with every record twice, one after the other (coincident pairs); "functions": no
// cloud, the elementary functions on count arguments drawn from the seed.
struct Case {
    std::string line, name, shape, hash;
    CloudSettings cloud;
    double timeStep = 0;
    long long frames = 0;
    double Pairs() const {
        return static_cast<double>(cloud.count) * cloud.count * static_cast<double>(frames);
    }
};

std::optional<std::vector<Case>> ReadTable(const char* path) {
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "orvel_replay: cannot read the table %s\n", path);
        return std::nullopt;
    }
    std::vector<Case> cases;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') {
            cases.push_back({line, "", "", "", {}, 0, 0});
            continue;
        }
        std::istringstream fields(line);
        std::string f[10], extra;
        for (std::string& v : f) fields >> v;
        const auto count = Integer(f[2]);
        const auto mass = TextToNumber(f[3], kDot), radius = TextToNumber(f[4], kDot),
                   lambda = TextToNumber(f[5], kDot), timeStep = TextToNumber(f[7], kDot);
        const auto seed = Unsigned(f[6]);
        const auto frames = Integer(f[8]);
        const bool shapeOk = f[1] == "sphere" || f[1] == "pairs" || f[1] == "functions";
        const long long most = f[1] == "functions" ? 100000000 : kMaxObjects;
        if (f[9].empty() || (fields >> extra) || !shapeOk || !count || *count < 1 ||
            *count > most || !mass || !radius || !lambda || !seed || !timeStep || !frames ||
            *frames < 0) {
            std::fprintf(stderr, "orvel_replay: %s:%d: not a case: %s\n", path, number,
                         line.c_str());
            return std::nullopt;
        }
        Case c{line, f[0], f[1], f[9], {}, *timeStep, *frames};
        c.cloud = {static_cast<int>(*count), *mass, *radius, *lambda, *seed};
        cases.push_back(c);
    }
    return cases;
}

struct TableOptions {
    int threads = 0;
    bool literal = false;
    std::string target; // "", a target's name or "each"
    double maxPairs = -1;
    std::string out;
    bool printTable = false;
};

// The hash a case gives on the engine and target now in use.
std::optional<std::string> RunCase(const Case& c, const TableOptions& o) {
    if (c.shape == "functions") return FunctionsHash(c.cloud.count, c.cloud.seed);
    CloudSettings s = c.cloud;
    if (c.shape == "pairs") s.count /= 2;
    ModSCR m;
    if (!MakeCloud(s, m)) return std::nullopt;
    if (c.shape == "pairs") {
        std::vector<ObjectRecord> twice;
        for (const ObjectRecord& r : m.Objects) twice.insert(twice.end(), 2, r);
        m.Objects = std::move(twice);
        m.ObjectCount = static_cast<std::int16_t>(m.Objects.size());
    }
    m.TimeStep = c.timeStep;
    std::unique_ptr<PhysicsEngine> engine;
    if (o.literal)
        engine = std::make_unique<LiteralPhysics>();
    else
        engine = std::make_unique<FastPhysics>(o.threads);
    engine->Prepare(m);
    for (long long f = 0; f < c.frames; ++f) StepPhysics(m, *engine);
    return FileHash(m.Objects);
}

int Table(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s table TABLE [options]\n", argv[0]);
        return 2;
    }
    TableOptions o;
    for (int i = 3; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--threads" && hasValue) {
            const auto v = Integer(argv[++i]);
            if (!v || *v < 0 || *v > 1024) return 2;
            o.threads = static_cast<int>(*v);
        } else if (a == "--engine" && hasValue) {
            const std::string v = argv[++i];
            if (v != "literal" && v != "fast") return 2;
            o.literal = v == "literal";
        } else if (a == "--target" && hasValue) {
            o.target = argv[++i];
        } else if (a == "--max-pairs" && hasValue) {
            const auto v = TextToNumber(argv[++i], kDot);
            if (!v) return 2;
            o.maxPairs = *v;
        } else if (a == "--out" && hasValue) {
            o.out = argv[++i];
        } else if (a == "--print-table") {
            o.printTable = true;
        } else {
            std::fprintf(stderr, "orvel_replay: unknown option %s\n", a.c_str());
            return 2;
        }
    }
    std::vector<std::int64_t> targets{0}; // 0: the CPU's best
    if (o.target == "each") {
        targets = FastKernelTargets();
    } else if (!o.target.empty()) {
        targets.clear();
        for (std::int64_t t : FastKernelTargets())
            if (KernelTargetName(t) == o.target) targets.push_back(t);
        if (targets.empty()) {
            std::fprintf(stderr, "orvel_replay: this CPU does not run the target %s\n",
                         o.target.c_str());
            return 2;
        }
    }
    const auto cases = ReadTable(argv[2]);
    if (!cases) return 2;
    std::string found;
    int differ = 0, failed = 0, run = 0;
    for (const Case& c : *cases) {
        if (c.name.empty() || (o.maxPairs >= 0 && c.Pairs() > o.maxPairs)) {
            if (o.printTable) std::printf("%s\n", c.line.c_str());
            continue;
        }
        std::string hash;
        for (std::int64_t t : targets) {
            ForceFastKernelTarget(t);
            const std::string where = t ? " on " + KernelTargetName(t) : "";
            const auto h = RunCase(c, o);
            ++run;
            if (!h) {
                ++failed;
                continue;
            }
            const bool equal = *h == c.hash;
            std::fprintf(stderr, "%-28s %s %s%s\n", c.name.c_str(), h->c_str(),
                         equal ? "equal" : "DIFFERS from the table", where.c_str());
            differ += equal ? 0 : 1;
            if (hash.empty()) hash = *h;
        }
        ForceFastKernelTarget(0);
        found += c.name + " " + hash + "\n";
        if (o.printTable) {
            std::string line = c.line;
            line.replace(line.rfind(c.hash), c.hash.size(), hash);
            std::printf("%s\n", line.c_str());
        }
    }
    if (!o.out.empty()) {
        std::ofstream out(o.out, std::ios::binary | std::ios::trunc);
        out << found;
        if (!out) {
            std::fprintf(stderr, "orvel_replay: cannot write %s\n", o.out.c_str());
            return 2;
        }
    }
    std::fprintf(stderr, "%d runs, %d differ from the table, %d could not run\n", run, differ,
                 failed);
    return failed ? 2 : differ ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    if (sodium_init() < 0) return 2;
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "new") return New(argc, argv);
    if (first == "table") return Table(argc, argv);
    return Step(argc, argv);
}
