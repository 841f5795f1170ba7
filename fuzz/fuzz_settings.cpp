// Arbitrary texts through every settings conversion, under "." and "," as decimal separator,
// and a run's start-up (InitObjects) over a store filled with them.
#include "run/InitObjects.h"
#include "simulation/Physics.h"
#include "state/Conversions.h"
#include "state/ObjectFile.h"
#include "state/Settings.h"
#include "state/SettingsFile.h"

#include "MemorySettings.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace orvel;

namespace {

void Check(bool ok, const char* what, const std::string& detail = {}) {
    if (!ok) {
        std::fprintf(stderr, "property violated: %s [%s]\n", what, detail.c_str());
        std::abort();
    }
}

bool Close15(double a, double b) {
    if (a == b) return true;
    // 15 significant digits: half a unit in the 15th digit, plus the reading's own rounding.
    return std::fabs(a - b) <= 6e-15 * std::max(std::fabs(a), std::fabs(b));
}

// "d<sep>dddE+dd": the label format, or a word for a value that is no number.
bool ScientificShape(const std::string& s, const NumberLocale& loc, double x) {
    if (!std::isfinite(x)) return s == "NaN" || s == "Inf" || s == "-Inf";
    std::size_t i = 0;
    if (s[i] == '-') ++i;
    auto digit = [&](std::size_t at) { return at < s.size() && s[at] >= '0' && s[at] <= '9'; };
    if (!digit(i++)) return false;
    if (s.compare(i, loc.decimalSeparator.size(), loc.decimalSeparator) != 0) return false;
    i += loc.decimalSeparator.size();
    for (int k = 0; k < 3; ++k)
        if (!digit(i++)) return false;
    if (i >= s.size() || s[i++] != 'E') return false;
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    ++i;
    const std::size_t first = i;
    while (digit(i)) ++i;
    return i == s.size() && i - first >= 2;
}

void Conversions(const std::string& text, double x, const NumberLocale& loc) {
    // Any double is written and read back to 15 digits.
    const std::string written = NumberToText(x, loc);
    if (std::isfinite(x)) {
        const auto back = TextToNumber(written, loc);
        Check(back.has_value() && Close15(*back, x), "number round trip", written);
        Check(written.find(loc.decimalSeparator == "." ? ',' : '.') == std::string::npos,
              "foreign separator", written);
    }
    Check(ScientificShape(FormatScientific(x, loc), loc, x), "scientific form",
          FormatScientific(x, loc));

    // Whatever text: a number read is finite, and it survives being written again.
    const auto v = TextToNumber(text, loc);
    if (v) {
        Check(std::isfinite(*v), "non-finite number read", text);
        const auto again = TextToNumber(NumberToText(*v, loc), loc);
        Check(again.has_value() && Close15(*again, *v), "read, write, read", text);
    }
    const auto n = TextToInteger(text, loc);
    if (n) {
        Check(v.has_value() && std::fabs(*v - *n) <= 0.5, "integer far from the number", text);
        Check(TextToInteger(NumberToText(*n, loc), loc) == n, "integer round trip", text);
    }
    const auto b = TextToBoolean(text);
    if (b) Check(TextToBoolean(BooleanToText(*b)) == b, "boolean round trip", text);
}

const std::string& TempFile() {
    static const std::string path = [] {
        char name[] = "/tmp/orvel-fuzz-settings-XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::close(fd);
        return std::string(name);
    }();
    return path;
}

void StartUp(FuzzedDataProvider& in, const NumberLocale& loc) {
    MemorySettings store;
    for (const SettingDef* def : settings::kAll)
        if (in.ConsumeBool()) store.values[def->key] = in.ConsumeRandomLengthString(40);

    // "Datei" names either the object file (whose bytes come from the input), a file that
    // vanished after the existence test, or nothing that exists: the generated cloud.
    const std::string& file = TempFile();
    const int which = in.ConsumeIntegralInRange(0, 2);
    if (which == 0) {
        const std::string bytes = in.ConsumeRandomLengthString(48 * 4);
        std::FILE* f = std::fopen(file.c_str(), "wb");
        if (!f) std::abort();
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        store.values[keys::Datei] = file;
    } else if (which == 1) {
        store.values[keys::Datei] = file + "-missing";
    }
    InitContext ctx{
        store, loc, file + "-default",
        [&](const std::string& p) { return which != 2 && (p == file || p == file + "-missing"); },
        in.ConsumeIntegral<std::uint64_t>() | 1};
    ModSCR m;
    const InitResult r = InitObjects(m, ctx);
    if (!r.ok) {
        Check(!r.message.empty(), "failure without a message");
        Check(m.ObjectCount == 0, "failure left a table to be written");
        return;
    }
    Check(m.ObjectCount >= 1 && m.Objects.size() >= static_cast<std::size_t>(m.ObjectCount),
          "table size");
    Check(std::isfinite(m.TimeStep) && std::isfinite(m.Mass) && std::isfinite(m.Extent),
          "run parameters finite");
    if (!r.loadedFromFile) {
        for (int i = 0; i < m.ObjectCount; ++i)
            for (int k = 1; k <= 3; ++k)
                Check(std::isfinite(m.Objects[i].P(k)) && std::isfinite(m.Objects[i].V(k)),
                      "generated cloud not finite");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    const double x = in.ConsumeFloatingPoint<double>();
    double raw = 0;
    if (in.remaining_bytes() >= 8) {
        const auto bits = in.ConsumeBytes<std::uint8_t>(8);
        std::memcpy(&raw, bits.data(), 8);
    }
    const std::string text = in.ConsumeRandomLengthString(64);
    // Any text written to the settings file reads back exactly, alone and as a whole file.
    Check(DecodeSettingValue(EncodeSettingValue(text)) == text, "settings text round trip", text);
    const SettingsFileMap file = {{"Einstellungen/Passwort", text}, {"Einstellungen/Datei", "x"}};
    Check(ParseSettingsFile(FormatSettingsFile(file)) == file, "settings file round trip", text);
    ParseSettingsFile(text); // and anything at all parses
    for (const char* sep : {".", ","}) {
        const NumberLocale loc{sep};
        Conversions(text, x, loc);
        Conversions(text, raw, loc);
    }
    StartUp(in, NumberLocale{in.ConsumeBool() ? "," : "."});
    return 0;
}
