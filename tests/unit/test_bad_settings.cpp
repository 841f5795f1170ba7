// Stored values that do not convert: a run's start-up refuses them with a German message that
// names the key, and leaves nothing to be written; values that convert are taken as they are.
#include "FreshFolder.h"
#include "run/InitObjects.h"
#include "state/ObjectFile.h"

#include "MemorySettings.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace orvel;

namespace {

const std::string kTexts[] = {"", "abc", "1e999", "NaN", "-1", "40000", "0,5", "True ", "yes"};

// One letter per text above: a = taken, r = refused with a message, - = not read.
// With the object file present (Anzahl and Lambda are not read) and without it.
struct Row {
    const std::string* key;
    const char* withFile;
    const char* withoutFile;
};
const Row kMatrix[] = {
    {&keys::Zeit, "rrrraarrr", "rrrraarrr"},
    {&keys::Masse, "rrrraarrr", "rrrrrarrr"}, // a negative mass cannot start a new cloud
    {&keys::Radius, "rrrraarrr", "rrrraarrr"},
    {&keys::Rotieren, "rrrrrrrar", "rrrrrrrar"},
    {&keys::Linien, "rrrrrrrar", "rrrrrrrar"},
    {&keys::Theta, "rrrraarrr", "rrrraarrr"},
    {&keys::Phi, "rrrraarrr", "rrrraarrr"},
    {&keys::Anzahl, "---------", "rrrrrrrrr"},
    {&keys::Lambda, "---------", "rrrraarrr"},
};

struct Outcome {
    InitResult result;
    ModSCR m;
    int reads = 0;
};

Outcome Start(const std::string& key, const std::string& text, bool withFile,
              const std::string& file) {
    MemorySettings s;
    s.values[keys::Datei] = file;
    s.values[key] = text;
    Outcome o;
    InitContext ctx{s, NumberLocale{"."}, file, [&](const std::string&) { return withFile; }, 1};
    o.result = InitObjects(o.m, ctx);
    o.reads = s.readsOf[key];
    return o;
}

} // namespace

TEST(BadSettings, EachKeyTakesOrRefusesEachText) {
    const test::FreshFolder folder;
    const std::string file = folder / "bad-settings.dat";
    const std::vector<ObjectRecord> table{{1e9, 0, 0, 0, 1, 0}, {-1e9, 0, 0, 0, -1, 0}};
    ASSERT_EQ(SaveObjectFile(file, table, 2).status, FileStatus::Ok);

    for (const Row& row : kMatrix) {
        for (bool withFile : {true, false}) {
            const char* expected = withFile ? row.withFile : row.withoutFile;
            for (std::size_t t = 0; t < std::size(kTexts); ++t) {
                const Outcome o = Start(*row.key, kTexts[t], withFile, file);
                SCOPED_TRACE(*row.key + " = \"" + kTexts[t] + "\"" +
                             (withFile ? " with file" : " without file"));
                switch (expected[t]) {
                case '-':
                    EXPECT_EQ(o.reads, 0);
                    EXPECT_TRUE(o.result.ok) << o.result.message;
                    break;
                case 'a':
                    EXPECT_TRUE(o.result.ok) << o.result.message;
                    EXPECT_GE(o.m.ObjectCount, 1);
                    EXPECT_TRUE(std::isfinite(o.m.TimeStep) && std::isfinite(o.m.Mass) &&
                                std::isfinite(o.m.Extent) && std::isfinite(o.m.Theta) &&
                                std::isfinite(o.m.Phi));
                    break;
                default:
                    EXPECT_FALSE(o.result.ok);
                    EXPECT_EQ(o.m.ObjectCount, 0); // nothing for the end of the run to write
                    if (*row.key != keys::Masse || kTexts[t] != "-1") {
                        EXPECT_NE(o.result.message.find("\"" + *row.key + "\""), std::string::npos)
                            << o.result.message;
                    }
                    EXPECT_NE(o.result.message.find("Bitte in den Einstellungen korrigieren"),
                              std::string::npos)
                        << o.result.message;
                }
            }
        }
    }
    // The start-up only reads: the object file is as it was.
    const LoadResult after = LoadObjectFile(file);
    ASSERT_EQ(after.status, FileStatus::Ok);
    EXPECT_EQ(after.objects, table);
}

TEST(BadSettings, AngleKeysAreNotReadWhileTheViewTurns) {
    MemorySettings s;
    s.values[keys::Rotieren] = "True";
    s.values[keys::Theta] = "abc";
    s.values[keys::Phi] = "1e999";
    ModSCR m;
    InitContext ctx{s, NumberLocale{"."}, "/nonexistent/x.dat",
                    [](const std::string&) { return false; }, 1};
    EXPECT_TRUE(InitObjects(m, ctx).ok);
    EXPECT_EQ(s.readsOf[keys::Theta] + s.readsOf[keys::Phi], 0);
}
