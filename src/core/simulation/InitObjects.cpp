/*
 * Sets up the starting state of a run: settings go into the table first, then the objects come
 * either from an existing object file or from a random cloud on a sphere. Reading stops at the
 * first bad setting, and its German message goes back in the result. Mass and radius must be in
 * the table before the cloud is built, because the generator takes both from there. It computes
 * one speed factor for the whole cloud and multiplies positions by it to get velocities.
 */
#include "simulation/InitObjects.h"

#include "simulation/Physics.h"
#include "state/ObjectFile.h"

#include <chrono>
#include <cmath>

namespace orvel {
namespace {

// The phrase in expected continues the German sentence after the comma, so it must fit there
// grammatically.
std::string BadValue(const std::string& key, const std::string& text, const char* expected) {
    return "Die Einstellung \"" + key + "\" enthält \"" + text + "\", " + expected +
           ". Bitte in den Einstellungen korrigieren. Die Objektdatei bleibt unverändert.";
}

} // namespace

std::uint64_t ClockSeed() {
    return static_cast<std::uint64_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

double RadialSpeedFactor(int count, double mass, double radius, double lambda) {
    // Returns before lambda becomes a divisor below.
    if (lambda == 0) return 0;
    const double c = LightSpeed, G = GravConst, m = mass, R = radius, L = lambda;
    const double N = count;
    const double c4 = c * c * c * c;
    const double S = std::sqrt(c4 * (L * L * (R * R)) + G * G * (m * m * (N * N)));
    // A negative mass leaves the bracket positive but makes the whole product negative, so the
    // root is NaN and GenerateCloud can detect it.
    const double v0 = std::sqrt(((2 * S - ((2 * N) * m) * G) * G) * m * N);
    return v0 / ((R * R * L) * c);
}

bool GenerateCloud(ModSCR& m, int count, double lambda, std::mt19937_64& rng) {
    const double pi = 4 * std::atan(1.0);
    const double R = m.Extent;
    bool anyMoving = false; // the factor matters only where some component is non-zero
    const double factor = RadialSpeedFactor(count, m.Mass, R, lambda);
    m.Objects.assign(static_cast<std::size_t>(count), ObjectRecord{});
    m.ObjectCount = static_cast<std::int16_t>(count);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    for (int i = 0; i < count; ++i) {
        ObjectRecord& o = m.Objects[i];
        // b is the sine of the latitude; drawing it uniformly spreads objects evenly over the
        // area, where a uniform latitude would crowd the poles. Its size stays within 0.999, so
        // the root below never reaches zero. A draw of 0.75 gives b = 0.4995 and Z = 0.4995 R.
        // Swapping this draw with the one for az changes the cloud of a given seed.
        const double b = uniform(rng) * 1.998 - 0.999;
        const double lat = std::atan(b / std::sqrt(1 - b * b));
        const double az = 2 * uniform(rng) * pi;
        o.X = std::cos(az) * R * std::cos(lat);
        o.Y = std::sin(az) * R * std::cos(lat);
        o.Z = std::sin(lat) * R;
        for (int k = 1; k <= 3; ++k) {
            if (lambda == 0 || o.P(k) == 0) {
                o.V(k) = 0;
            } else {
                // Velocity is parallel to position: outward for a positive factor, inward when
                // lambda is negative.
                o.V(k) = factor * o.P(k);
                anyMoving = true;
            }
        }
    }
    // Radius 0 makes the factor non-finite too, but then every position and velocity is 0 and the
    // cloud is accepted.
    if (anyMoving && !std::isfinite(factor)) {
        m.Objects.clear();
        m.ObjectCount = 0;
        return false;
    }
    return true;
}

InitResult InitObjects(ModSCR& m, const InitContext& ctx) {
    SettingsStore& s = ctx.settings;
    const NumberLocale& loc = ctx.locale;
    auto number = [&](const std::string& key, double def, double& out, std::string& err) {
        const std::string text = ReadSetting(s, key, def, loc);
        auto v = TextToNumber(text, loc);
        if (!v) {
            err = BadValue(key, text, "keine gültige Zahl");
            return false;
        }
        out = *v;
        return true;
    };
    auto boolean = [&](const std::string& key, bool& out, std::string& err) {
        const std::string text = ReadSetting(s, key, false);
        auto v = TextToBoolean(text);
        if (!v) {
            err = BadValue(key, text, "weder \"True\" noch \"False\"");
            return false;
        }
        out = *v;
        return true;
    };

    InitResult res;
    // The default is true, so this makes each early return below report failure.
    res.ok = false;
    m.DataFilePath = ReadSetting(s, keys::Datei, ctx.defaultDataFile);
    if (!number(keys::Zeit, 1, m.TimeStep, res.message)) return res;
    if (!number(keys::Masse, 5e25, m.Mass, res.message)) return res;
    if (!number(keys::Radius, 1, m.Extent, res.message)) return res;
    if (!boolean(keys::Rotieren, m.RotateView, res.message)) return res;
    if (!boolean(keys::Linien, m.VelocityLines, res.message)) return res;
    // While the view rotates, Theta and Phi keep the values they already had.
    if (!m.RotateView) {
        if (!number(keys::Theta, 0, m.Theta, res.message)) return res;
        if (!number(keys::Phi, 0, m.Phi, res.message)) return res;
    }

    // An existing file takes precedence, and the count and lambda settings are then not read. If
    // loading fails, the run stops with a message instead of falling back to a new cloud.
    if (ctx.fileExists(m.DataFilePath)) {
        LoadResult lr = LoadObjectFile(m.DataFilePath);
        if (lr.status != FileStatus::Ok) {
            res.message = DescribeFileError(lr.status, lr.error, m.DataFilePath, false);
            return res;
        }
        m.Objects = std::move(lr.objects);
        m.ObjectCount = static_cast<std::int16_t>(m.Objects.size());
        res.ok = true;
        res.loadedFromFile = true;
        return res;
    }

    const std::string countText = ReadSetting(s, keys::Anzahl, 100, loc);
    auto count = TextToInteger(countText, loc);
    if (!count || *count < 1) {
        res.message = BadValue(keys::Anzahl, countText, "keine ganze Zahl von 1 bis 32767");
        return res;
    }
    double lambda = 0;
    if (!number(keys::Lambda, 1, lambda, res.message)) return res;
    std::mt19937_64 rng(ctx.seed ? ctx.seed : ClockSeed());
    if (!GenerateCloud(m, *count, lambda, rng)) {
        res.message = "Mit Masse " + NumberToText(m.Mass, loc) + ", Anfangsradius " +
                      NumberToText(m.Extent, loc) + " und Dichte/kritische Dichte " +
                      NumberToText(lambda, loc) +
                      " lässt sich keine Anfangsgeschwindigkeit berechnen (die Masse darf nicht "
                      "negativ sein). Bitte in den Einstellungen korrigieren.";
        return res;
    }
    res.ok = true;
    return res;
}

} // namespace orvel
