#include "run/InitObjects.h"

#include "os/Paths.h"
#include "run/DataFile.h"

#include "simulation/Cloud.h"
#include "state/MessageText.h"
#include "state/ObjectFile.h"

#include <random>

namespace orvel {
namespace {

std::string BadValue(const std::string& key, const std::string& text, const std::string& expected) {
    return "Die Einstellung \"" + key + "\" enthält \"" + ShortenForMessage(text) + "\", " +
           expected +
           ". Bitte in den Einstellungen korrigieren. Die Objektdatei bleibt unverändert.";
}

// One key of the table with the run's default, converted by its kind; false with the
// message when the stored text does not convert or lies outside the key's range.
class RunReader {
public:
    RunReader(SettingsStore& s, const NumberLocale& loc, std::string& error)
        : s_(s), loc_(loc), error_(error) {}

    bool Read(const SettingDef& def, double& out) {
        const std::string text = ReadSetting(s_, def, DefaultsOf::Run, loc_);
        switch (def.kind) {
        case SettingKind::Number:
            if (auto v = TextToNumber(text, loc_)) {
                out = *v;
                return true;
            }
            return Refuse(def, text, "keine gültige Zahl");
        case SettingKind::Count:
            if (auto v = TextToInteger(text, loc_); v && *v >= def.min && *v <= def.max) {
                out = *v;
                return true;
            }
            return Refuse(def, text, "keine ganze Zahl " + RangeText(def, loc_));
        case SettingKind::Flag:
        case SettingKind::Text:
            break;
        }
        return Refuse(def, text, "keine Zahl");
    }

    bool Read(const SettingDef& def, bool& out) {
        const std::string text = ReadSetting(s_, def, DefaultsOf::Run, loc_);
        if (auto v = TextToBoolean(text)) {
            out = *v;
            return true;
        }
        return Refuse(def, text, "weder \"True\" noch \"False\"");
    }

private:
    bool Refuse(const SettingDef& def, const std::string& text, const std::string& expected) {
        error_ = BadValue(def.key, text, expected);
        return false;
    }
    SettingsStore& s_;
    const NumberLocale& loc_;
    std::string& error_;
};

} // namespace

InitResult InitObjects(ModSCR& m, const InitContext& ctx) {
    namespace k = settings;
    InitResult res;
    res.ok = false;
    RunReader r(ctx.settings, ctx.locale, res.message);
    const std::string datei = ReadSetting(ctx.settings, keys::Datei, ctx.defaultDataFile);
    m.DataFilePath = ResolveDataFile(datei, ctx.dataFolder);
    if (!r.Read(k::Zeit, m.TimeStep) || !r.Read(k::Masse, m.Mass) || !r.Read(k::Radius, m.Extent) ||
        !r.Read(k::Rotieren, m.RotateView) || !r.Read(k::Linien, m.VelocityLines))
        return res;
    // A turning view computes its angles; the stored ones are not read.
    if (!m.RotateView && (!r.Read(k::Theta, m.Theta) || !r.Read(k::Phi, m.Phi))) return res;
    // A run whose table could never be saved does not start: it would be lost at the end.
    if (ctx.saveTargetProblem) {
        // A name without a folder lives in the data folder, which the program makes; a path of
        // the user's own ("/srv/x.dat", "C:\Wolke\x.dat") is taken as it stands.
        const bool defaultPlace =
            datei == ctx.defaultDataFile || (!datei.empty() && !os::IsAbsolutePath(datei));
        res.message = ctx.saveTargetProblem(m.DataFilePath, defaultPlace);
        if (!res.message.empty()) return res;
    }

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

    double count = 0, lambda = 0;
    if (!r.Read(k::Anzahl, count) || !r.Read(k::Lambda, lambda)) return res;
    std::mt19937_64 rng(ctx.seed ? ctx.seed : ClockSeed());
    CloudFault why = CloudFault::None;
    if (!GenerateCloud(m, static_cast<int>(count), lambda, rng, &why)) {
        const NumberLocale& loc = ctx.locale;
        const char* cause = why == CloudFault::NegativeMass
                                ? "die Masse darf nicht negativ sein"
                                : "die Werte sind dafür zu groß oder zu klein";
        res.message = "Mit Masse " + NumberToText(m.Mass, loc) + ", Anfangsradius " +
                      NumberToText(m.Extent, loc) + " und Dichte/kritische Dichte " +
                      NumberToText(lambda, loc) + " lässt sich keine Anfangsgeschwindigkeit " +
                      "berechnen (" + cause + "). Bitte in den Einstellungen korrigieren.";
        return res;
    }
    res.ok = true;
    return res;
}

} // namespace orvel
