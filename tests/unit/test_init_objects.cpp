#include "run/InitObjects.h"

#include "MemorySettings.h"
#include "simulation/Cloud.h"

#include "FreshFolder.h"
#include "simulation/Physics.h"
#include "state/ObjectFile.h"

#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <set>

using namespace orvel;

namespace {

const NumberLocale C{"."};
const NumberLocale De{","};
// No such file is on disk. A test that adds this path to existing therefore reaches the load
// branch and sees the load fail.
const std::string kDefaultFile = "/nowhere/OrvelBS.dat";

// Remembers every key read, in order.
class LoggingSettings : public MemorySettings {
public:
    std::optional<std::string> Get(const std::string& key) override {
        // Logged before the lookup, so a key with no stored value shows up too.
        log.push_back(key);
        return MemorySettings::Get(key);
    }
    // Grows with each Run and is not cleared, so a test that compares it needs a fresh Init.
    std::vector<std::string> log;
};

struct Init {
    LoggingSettings settings;
    std::set<std::string> existing; // files the fake file system knows
    NumberLocale locale = C;
    // A fixed seed makes a run repeatable; 0 takes the seed from the clock, so two runs differ.
    std::uint64_t seed = 1;

    InitResult Run(ModSCR& m) {
        InitContext ctx{settings, locale, kDefaultFile,
                        [this](const std::string& p) { return existing.count(p) > 0; }, seed};
        return InitObjects(m, ctx);
    }
};

double Norm(double x, double y, double z) {
    return std::sqrt(x * x + y * y + z * z);
}

TEST(InitObjects, NothingStoredGivesTheRunDefaults) {
    Init init;
    ModSCR m;
    ASSERT_TRUE(init.Run(m).ok);
    EXPECT_EQ(m.DataFilePath, kDefaultFile);
    EXPECT_EQ(m.TimeStep, 1);
    EXPECT_EQ(m.Mass, 5e25);
    EXPECT_EQ(m.Extent, 1);
    EXPECT_FALSE(m.RotateView);
    EXPECT_FALSE(m.VelocityLines);
    EXPECT_EQ(m.Theta, 0);
    EXPECT_EQ(m.Phi, 0);
    EXPECT_EQ(m.ObjectCount, 100);
    EXPECT_EQ(m.Objects.size(), 100u);
    EXPECT_TRUE(init.settings.values.empty()) << "a run never writes settings";
}

// Where the run makes folders and asks for a folder no other user controls: the default file
// and a bare name (which lives in the data folder) are the program's place; a path of the
// user's own is taken as it stands, with nothing made for it. On Windows that includes drive
// and network paths.
TEST(InitObjects, OnlyTheDefaultAndBareNamesAreTheProgramsPlace) {
    struct Case {
        std::string datei;
        bool programsPlace;
    } cases[] = {
        {kDefaultFile, true},        {"wolke.dat", true},
#ifdef _WIN32
        {"C:\\Wolke\\x.dat", false}, {"z:/tmp/x.dat", false}, {"\\\\server\\share\\x.dat", false},
#else
        {"/srv/wolke.dat", false},
#endif
    };
    for (const Case& c : cases) {
        Init init;
        init.settings.values["Datei"] = c.datei;
        std::string askedPath;
        std::optional<bool> askedPlace;
        InitContext ctx{init.settings, C, kDefaultFile, [](const std::string&) { return false; },
                        1};
        ctx.dataFolder = ""; // a bare name stays as it is: nothing is made here
        ctx.saveTargetProblem = [&](const std::string& path, bool defaultPlace) {
            askedPath = path;
            askedPlace = defaultPlace;
            return std::string();
        };
        ModSCR m;
        ASSERT_TRUE(InitObjects(m, ctx).ok) << c.datei;
        ASSERT_TRUE(askedPlace.has_value()) << c.datei;
        EXPECT_EQ(*askedPlace, c.programsPlace) << c.datei;
        EXPECT_EQ(askedPath, c.datei);
        EXPECT_EQ(m.DataFilePath, c.datei);
    }
}

TEST(InitObjects, ReadsExactlyTheListedKeysInOrder) {
    const std::vector<std::string> common = {"Datei",  "Zeit",     "Masse",
                                             "Radius", "rotieren", "Linien"};
    // The angles are read unless the view rotates, and count and Lambda unless a file exists, so
    // the two flags choose the keys after the common six. Rotating without a file, for example,
    // adds Anzahl and Lambda and gives eight keys.
    struct Case {
        bool rotate, fileExists;
        std::vector<std::string> more;
    } cases[] = {
        {false, false, {"Theta", "Phi", "Anzahl", "Lambda"}},
        {true, false, {"Anzahl", "Lambda"}},
        {false, true, {"Theta", "Phi"}},
        {true, true, {}},
    };
    for (const Case& c : cases) {
        Init init;
        init.settings.values["rotieren"] = c.rotate ? "True" : "False";
        // Values that would fail if they were read.
        init.settings.values["Theta"] = init.settings.values["Phi"] = c.rotate ? "x" : "0";
        if (c.fileExists) {
            init.settings.values["Anzahl"] = init.settings.values["Lambda"] = "nicht lesbar";
            init.existing.insert(kDefaultFile);
        }
        std::vector<std::string> expected = common;
        expected.insert(expected.end(), c.more.begin(), c.more.end());
        ModSCR m;
        const InitResult r = init.Run(m);
        EXPECT_EQ(init.settings.log, expected) << c.rotate << c.fileExists;
        // The existing file is missing on disk: only the load may fail, not a value.
        if (c.fileExists)
            EXPECT_FALSE(r.loadedFromFile);
        else
            EXPECT_TRUE(r.ok) << r.message;
    }
}

TEST(InitObjects, StoredValuesAreReadInTheUsersLocale) {
    Init init;
    init.locale = De;
    init.settings.values = {{"Zeit", "0,5"},      {"Masse", "1,5E+20"}, {"Radius", "2,5"},
                            {"rotieren", "True"}, {"Linien", "True"},   {"Anzahl", "12,5"},
                            {"Lambda", "0,5"},    {"Datei", "/x/y.dat"}};
    ModSCR m;
    ASSERT_TRUE(init.Run(m).ok);
    EXPECT_EQ(m.TimeStep, 0.5);
    EXPECT_EQ(m.Mass, 1.5e20);
    EXPECT_EQ(m.Extent, 2.5);
    EXPECT_TRUE(m.RotateView);
    EXPECT_TRUE(m.VelocityLines);
    EXPECT_EQ(m.ObjectCount, 12); // half to even
    EXPECT_EQ(m.DataFilePath, "/x/y.dat");
}

TEST(InitObjects, UnconvertibleValueGivesAGermanMessageAndNoTable) {
    // No file exists and the view does not rotate by default, so the angle, count and Lambda keys
    // are really read. The counts cover both ends: 0 and -3 lie below the range, 32768 is one
    // above 32767, and 1E+30 is a readable number that no int can hold.
    struct Case {
        const char* key;
        const char* text;
    } cases[] = {
        {"Zeit", "eins"},  {"Masse", "5e25x"}, {"Radius", ""},      {"rotieren", "ja"},
        {"Linien", "1"},   {"Theta", "1.5.2"}, {"Phi", "--1"},      {"Anzahl", "viele"},
        {"Anzahl", "0"},   {"Anzahl", "-3"},   {"Anzahl", "32768"}, {"Anzahl", "1E+30"},
        {"Lambda", "1,5"}, // a comma is no separator under the C locale
    };
    for (const Case& c : cases) {
        Init init;
        init.settings.values[c.key] = c.text;
        ModSCR m;
        const InitResult r = init.Run(m);
        EXPECT_FALSE(r.ok) << c.key << "=" << c.text;
        EXPECT_EQ(m.ObjectCount, 0) << c.key << "=" << c.text;
        EXPECT_NE(r.message.find(std::string("\"") + c.key + "\""), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("Einstellung"), std::string::npos) << r.message;
    }
}

TEST(InitObjects, NegativeMassWithMotionIsRefused) {
    Init init;
    init.settings.values["Masse"] = "-5E+25";
    ModSCR m;
    const InitResult r = init.Run(m);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(m.ObjectCount, 0);
    EXPECT_TRUE(m.Objects.empty());
    EXPECT_FALSE(r.message.empty());
    // Without motion a negative mass needs no square root of a negative number.
    init.settings.values["Lambda"] = "0";
    // The same ModSCR is used again: a refused run must not keep a later one from succeeding.
    EXPECT_TRUE(init.Run(m).ok);
}

// A cloud that cannot be started names what is wrong; values that only look extreme start.
TEST(InitObjects, ACloudThatCannotStartSaysWhy) {
    struct Case {
        const char* mass;
        const char* radius;
        const char* lambda;
        const char* cause; // nullptr: the cloud starts
    } cases[] = {
        {"-5E+25", "1E+15", "1", "die Masse darf nicht negativ sein"},
        {"-5E+25", "1E-200", "1E-100", "die Masse darf nicht negativ sein"},
        {"5E+25", "1E-300", "1", "zu groß oder zu klein"},      // positions to velocities
        {"5E+25", "1E+300", "1E+300", "zu groß oder zu klein"}, // a speed below the smallest
        {"1E+300", "1E+15", "1", nullptr},                      // near light speed
        {"5E+25", "1E-200", "1", nullptr},
        {"1E+300", "1E-200", "1E-100", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("Masse ") + c.mass + ", Radius " + c.radius + ", Lambda " +
                     c.lambda);
        Init init;
        init.settings.values = {{"Masse", c.mass}, {"Radius", c.radius}, {"Lambda", c.lambda}};
        ModSCR m;
        const InitResult r = init.Run(m);
        if (!c.cause) {
            ASSERT_TRUE(r.ok) << r.message;
            for (int i = 0; i < m.ObjectCount; ++i) {
                const ObjectRecord& o = m.Objects[i];
                const double v = Norm(o.VX, o.VY, o.VZ);
                // A nonzero Lambda with a positive mass must give motion, so a speed that
                // underflows to 0 fails here as much as an infinite one. The upper bound leaves
                // room for rounding in Norm when the speed is close to LightSpeed.
                ASSERT_TRUE(std::isfinite(v) && v > 0 && v <= LightSpeed * (1 + 1e-15)) << v;
            }
            continue;
        }
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(m.ObjectCount, 0);
        EXPECT_NE(r.message.find(c.cause), std::string::npos) << r.message;
        // The sign of the mass may be blamed just when it is the cause: the rows with extreme but
        // positive values must not mention it.
        const bool blamesMass = r.message.find("negativ") != std::string::npos;
        EXPECT_EQ(blamesMass, c.mass[0] == '-') << r.message;
    }
}

class InitFromFile : public ::testing::Test {
protected:
    test::FreshFolder folder;
    // Initialised from folder, which therefore has to stay declared first.
    std::string path = folder / "cloud.dat";
};

TEST_F(InitFromFile, AnExistingFileGivesTheTable) {
    const std::vector<ObjectRecord> t = {{1, 2, 3, 4, 5, 6}, {-1, 0, 0, 0, 0, 0}, {}};
    ASSERT_EQ(SaveObjectFile(path, t, 3).status, FileStatus::Ok);
    Init init;
    init.settings.values = {{"Datei", path}, {"Radius", "7"}};
    init.existing.insert(path);
    ModSCR m;
    const InitResult r = init.Run(m);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_TRUE(r.loadedFromFile);
    EXPECT_EQ(m.ObjectCount, 3);
    EXPECT_EQ(std::vector<ObjectRecord>(m.Objects.begin(), m.Objects.begin() + 3), t);
    EXPECT_EQ(m.Extent, 7); // the stored radius until the first frame
}

TEST_F(InitFromFile, AnUnloadableFileGivesAMessageAndNoTable) {
    // One record above the limit. Saving accepts the 32768 records and writes 32768 * 48 = 1572864
    // bytes; the limit is enforced on loading.
    std::vector<ObjectRecord> big(32768);
    ASSERT_EQ(SaveObjectFile(path, big, 32768).status, FileStatus::Ok);
    Init init;
    init.settings.values = {{"Datei", path}};
    init.existing.insert(path);
    ModSCR m;
    const InitResult r = init.Run(m);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(m.ObjectCount, 0);
    EXPECT_NE(r.message.find(path), std::string::npos);
    EXPECT_NE(r.message.find("32767"), std::string::npos);
}

// Every generated object against the properties the formulas promise.
void CheckCloud(const ModSCR& m, double radius, double speed, int direction) {
    // The radius may be negative, but distances are not. It must not be 0 when a speed is
    // expected, since the dot product below is divided by R. A failed ASSERT leaves just this
    // helper, and the caller goes on.
    const double R = std::fabs(radius);
    for (int i = 0; i < m.ObjectCount; ++i) {
        const ObjectRecord& o = m.Objects[i];
        ASSERT_NEAR(Norm(o.X, o.Y, o.Z), R, R * 1e-14) << i;
        ASSERT_LE(std::fabs(o.Z), 0.999 * R * (1 + 1e-15)) << i;
        const double v = Norm(o.VX, o.VY, o.VZ);
        // The expected speeds in the table below have about six digits, hence the relative 1e-5.
        // The added 1e-300 keeps the tolerance above 0 for a cloud at rest.
        ASSERT_NEAR(v, speed, speed * 1e-5 + 1e-300) << i;
        if (speed == 0) continue;
        // Radial: the velocity is a multiple of the position, with the sign of the direction.
        const double dot = (o.X * o.VX + o.Y * o.VY + o.Z * o.VZ) / (R * v);
        // Divided by both lengths, dot is the cosine of the angle between position and velocity: 1
        // means straight outwards, -1 straight inwards.
        ASSERT_NEAR(dot, direction, 1e-12) << i;
    }
}

TEST(GenerateCloud, RadialSpeedFromLambda) {
    // With weak gravity the speed follows sqrt(2 G N m / (R |Lambda|)), so going from Lambda 1 to
    // 4 halves 25.8263 to 12.9132. At Radius 1 gravity is strong: that short form would give about
    // 8.2e8, above light speed, while the full formula stays just below it at 2.97352e8.
    struct Case {
        const char* radius;
        const char* lambda;
        const char* mass;
        double speed;
        int direction;
    } cases[] = {
        {"1", "1", "5E+25", 2.97352e8, 1},    {"1E+15", "1", "5E+25", 25.8263, 1},
        {"1E+15", "4", "5E+25", 12.9132, 1},  {"1E+15", "-1", "5E+25", 25.8263, -1},
        {"1E+15", "0", "5E+25", 0, 0},        {"1E+15", "1", "0", 0, 0},
        {"-1E+15", "1", "5E+25", 25.8263, 1}, // only the sign of Lambda turns the motion
    };
    for (const Case& c : cases) {
        Init init;
        init.settings.values = {{"Radius", c.radius}, {"Lambda", c.lambda}, {"Masse", c.mass}};
        ModSCR m;
        ASSERT_TRUE(init.Run(m).ok) << c.radius << " " << c.lambda;
        ASSERT_EQ(m.ObjectCount, 100);
        SCOPED_TRACE(std::string("Radius ") + c.radius + ", Lambda " + c.lambda);
        CheckCloud(m, std::stod(c.radius), c.speed, c.direction);
    }
}

// Strong gravity beside c^2 Lambda R, where the formula as written cancels (Lambda from 1e-12
// to 1e-5, with Radius 1 and the default mass), and on to weak gravity (Lambda 100): over
// every count every speed is finite, never above light speed (it may round to it), and its
// direction follows the sign of Lambda. Where the written formula is still well conditioned
// in long double, both agree.
TEST(GenerateCloud, RadialSpeedNeverCancels) {
    const long double c = LightSpeed, G = GravConst, m = 5e25L, R = 1;
    int compared = 0;
    // Ten steps to each decade: decade -12 with step 5 gives 10^-11.5, about 3.2e-12. With 140
    // values of Lambda, 32767 counts and both signs, RadialSpeedFactor runs about 9.2 million
    // times.
    for (int decade = -12; decade < 2; ++decade)
        for (int step = 0; step < 10; ++step) {
            const double lambda = std::pow(10.0, decade + step / 10.0);
            for (int n = 1; n <= 32767; ++n)
                for (double sign : {1.0, -1.0}) {
                    const RadialSpeed s = RadialSpeedFactor(n, 5e25, 1.0, sign * lambda);
                    ASSERT_EQ(s.fault, CloudFault::None) << n << " " << lambda;
                    const double v = std::fabs(s.factor); // R = 1
                    ASSERT_TRUE(std::isfinite(v) && v > 0 && v <= LightSpeed)
                        << "N " << n << ", Lambda " << sign * lambda << ": " << v;
                    ASSERT_EQ(std::signbit(s.factor), sign < 0) << n << " " << lambda;
                    const long double L = lambda, N = n;
                    // S - b is the term that cancels: when a2 is small beside b^2, S is about b +
                    // a2 / (2 b). At the 1e-6 cut-off the difference is about 5e-7 of b, so some
                    // six digits of the reference are already lost; smaller ratios are skipped as
                    // too inexact.
                    const long double a2 = c * c * c * c * L * L * R * R, b = N * m * G;
                    if (a2 / (b * b) < 1e-6L) continue;
                    const long double S = std::sqrt(a2 + b * b);
                    const long double v0 = std::sqrt((2 * S - 2 * N * m * G) * G * m * N);
                    const long double ref = v0 / (R * R * L * c);
                    ASSERT_NEAR(static_cast<double>(v / ref), 1.0, 1e-9) << n << " " << lambda;
                    ++compared;
                }
        }
    // Guards against a cut-off so strict that every reference comparison is skipped.
    EXPECT_GT(compared, 0);
}

TEST(GenerateCloud, RadiusZeroPutsEveryObjectAtTheOriginAtRest) {
    Init init;
    init.settings.values = {{"Radius", "0"}};
    ModSCR m;
    ASSERT_TRUE(init.Run(m).ok);
    // Comparing with an exact 0 also rules out NaN, which a division by the zero radius could
    // leave behind.
    for (int i = 0; i < m.ObjectCount; ++i) {
        const ObjectRecord& o = m.Objects[i];
        EXPECT_EQ(Norm(o.X, o.Y, o.Z), 0);
        EXPECT_EQ(Norm(o.VX, o.VY, o.VZ), 0);
    }
}

TEST(GenerateCloud, EveryCountFromOneTo32767) {
    for (const char* count : {"1", "16383", "16384", "32767"}) {
        Init init;
        init.settings.values = {{"Anzahl", count}, {"Radius", "1E+15"}};
        ModSCR m;
        ASSERT_TRUE(init.Run(m).ok) << count;
        ASSERT_EQ(m.ObjectCount, std::stoi(count));
        const double N = std::stod(count);
        // Lambda is not set here and its default acts as 1, which makes the radial speed the
        // classical escape speed from a mass of N * 5e25 at this radius. Gravity is weak at 1e15,
        // so the full formula does not differ within the tolerance.
        const double escape = std::sqrt(2 * GravConst * N * 5e25 / 1e15);
        SCOPED_TRACE(count);
        CheckCloud(m, 1e15, escape, 1);
    }
}

TEST(GenerateCloud, TwoGenerationsDiffer) {
    ModSCR a, b;
    Init first, second;
    first.seed = second.seed = 0; // from the clock
    ASSERT_TRUE(first.Run(a).ok);
    ASSERT_TRUE(second.Run(b).ok);
    EXPECT_NE(a.Objects, b.Objects);
}

TEST(GenerateCloud, HeightsAndAzimuthsSpreadOverTheSphere) {
    Init init;
    init.settings.values = {{"Anzahl", "20000"}, {"Radius", "1"}};
    ModSCR m;
    ASSERT_TRUE(init.Run(m).ok);
    // Heights uniform in [-0.999, 0.999): each half of the range gets about half the objects;
    // azimuths likewise for each half-plane.
    int upper = 0, east = 0;
    for (int i = 0; i < m.ObjectCount; ++i) {
        upper += m.Objects[i].Z > 0;
        east += m.Objects[i].X > 0;
    }
    // For a fair split of 20000 the standard deviation is sqrt(20000 / 4), about 71, so 400 leaves
    // more than five of them. The fixed seed keeps the result the same on each run.
    EXPECT_NEAR(upper, 10000, 400);
    EXPECT_NEAR(east, 10000, 400);
}

} // namespace
