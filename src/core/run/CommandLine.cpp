#include "run/CommandLine.h"

#include "run/WindowId.h"
#include "state/MessageText.h"

#include <cmath>
#include <cstdio>
#include <functional>

namespace orvel {
namespace {

const NumberLocale kCNotation{"."};

// "--name" and "-name" are the same option; the name is returned without its dashes.
std::string OptionName(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) return arg.substr(2);
    return arg.substr(1);
}

std::string Missing(const std::string& arg) {
    return "Die Option \"" + ShortenForMessage(arg) + "\" braucht einen Wert.";
}

std::string Bad(const std::string& arg, const std::string& value, const char* expected) {
    return "Die Option \"" + ShortenForMessage(arg) + "\" erwartet " + expected + ", nicht \"" +
           ShortenForMessage(value) + "\".";
}

std::optional<double> FiniteNumber(const std::string& text) {
    const auto v = TextToNumber(text, kCNotation);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// A whole number in lo..hi, written without a fraction.
std::optional<long> WholeNumber(const std::string& text, long lo, long hi) {
    const auto v = FiniteNumber(text);
    if (!v || *v != std::floor(*v) || *v < static_cast<double>(lo) || *v > static_cast<double>(hi))
        return std::nullopt;
    return static_cast<long>(*v);
}

} // namespace

bool IsHostLetterForm(const std::string& arg) {
    if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) return false;
    const char letter = arg[1];
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return false;
    if (arg.size() == 2) return true;
    if (arg[2] != ':' || arg.size() == 3) return false;
    for (std::size_t i = 3; i < arg.size(); ++i)
        if (arg[i] < '0' || arg[i] > '9') return false;
    return true;
}

std::optional<HostLetterWindow> ReadHostLetterWindow(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 2 || !IsHostLetterForm(args[0])) return std::nullopt;
    const std::string& form = args[0];
    std::string number;
    if (form.size() > 2) {
        if (args.size() != 1) return std::nullopt;
        number = form.substr(3);
    } else {
        if (args.size() != 2) return std::nullopt;
        number = args[1];
    }
    if (number.empty() || number.size() > 20) return std::nullopt;
    unsigned long long value = 0;
    for (const char c : number) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned long long digit = static_cast<unsigned long long>(c - '0');
        if (value > (~0ull - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    char letter = form[1];
    if (letter >= 'A' && letter <= 'Z') letter = static_cast<char>(letter - 'A' + 'a');
    return HostLetterWindow{letter, value};
}

bool RunOverrides::Any() const {
    return count || mass || radius || lambda || timeStep || lines || rotate || thetaDegrees ||
           phiDegrees;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine cl;
    std::vector<std::string> rest; // for the letter rule
    bool runOption = false;
    auto fail = [&](std::string message) {
        cl.action = CommandLine::Action::Error;
        cl.error = std::move(message);
        return cl;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // "-c:1234" is a Windows host's form of the letter "c", never an unknown option.
        const bool option = arg.size() > 2 && arg[0] == '-' && !IsHostLetterForm(arg);
        if (!option && arg != "-h") {
            rest.push_back(arg);
            continue;
        }
        const std::string name = arg == "-h" ? "h" : OptionName(arg);
        // The option's value: the next argument, whatever it looks like ("-lambda -1").
        auto value = [&]() -> const std::string* {
            if (i + 1 >= args.size()) return nullptr;
            return &args[++i];
        };
        auto number = [&](std::optional<double>& into, const char* expected) -> bool {
            const std::string* v = value();
            if (!v) {
                fail(Missing(arg));
                return false;
            }
            into = FiniteNumber(*v);
            if (!into) {
                fail(Bad(arg, *v, expected));
                return false;
            }
            runOption = true;
            return true;
        };

        if (name == "h" || name == "help") {
            cl.action = CommandLine::Action::Help;
            return cl;
        }
        if (name == "version") {
            cl.action = CommandLine::Action::Version;
            return cl;
        }
        if (name == "root") {
            cl.target = DrawTarget::Root;
            runOption = true;
        } else if (name == "window-id") {
            const std::string* v = value();
            if (!v) return fail(Missing(arg));
            const auto id = ParseWindowId(*v);
            if (!id) return fail(Bad(arg, *v, "eine Fensternummer (0x… oder dezimal)"));
            cl.target = DrawTarget::WindowId;
            cl.windowId = *id;
            runOption = true;
        } else if (name == "display") {
            const std::string* v = value();
            if (!v) return fail(Missing(arg));
            if (v->empty()) return fail(Bad(arg, *v, "den Namen eines X-Displays"));
            cl.display = *v;
        } else if (name == "count") {
            const std::string* v = value();
            if (!v) return fail(Missing(arg));
            const auto n = WholeNumber(*v, 1, 32767);
            if (!n) return fail(Bad(arg, *v, "eine ganze Zahl von 1 bis 32767"));
            cl.overrides.count = static_cast<int>(*n);
            runOption = true;
        } else if (name == "mass") {
            if (!number(cl.overrides.mass, "eine Zahl (Kilogramm)")) return cl;
        } else if (name == "radius") {
            if (!number(cl.overrides.radius, "eine Zahl (Meter)")) return cl;
        } else if (name == "lambda") {
            if (!number(cl.overrides.lambda, "eine Zahl")) return cl;
        } else if (name == "timestep") {
            if (!number(cl.overrides.timeStep, "eine Zahl (Sekunden)")) return cl;
        } else if (name == "theta") {
            if (!number(cl.overrides.thetaDegrees, "eine Zahl (Grad)")) return cl;
        } else if (name == "phi") {
            if (!number(cl.overrides.phiDegrees, "eine Zahl (Grad)")) return cl;
        } else if (name == "lines" || name == "no-lines") {
            cl.overrides.lines = name == "lines";
            runOption = true;
        } else if (name == "rotate" || name == "no-rotate") {
            cl.overrides.rotate = name == "rotate";
            runOption = true;
        } else if (name == "delay") {
            const std::string* v = value();
            if (!v) return fail(Missing(arg));
            // Up to ten seconds a frame; more would look like a hang to the host.
            const auto us = WholeNumber(*v, 0, 10'000'000);
            if (!us) return fail(Bad(arg, *v, "Mikrosekunden von 0 bis 10000000"));
            cl.delayMicroseconds = *us;
            runOption = true;
        } else if (name == "fps") {
            cl.fps = true;
            runOption = true;
        } else {
            return fail("Unbekannte Option \"" + ShortenForMessage(arg) + "\".");
        }
    }
    cl.mode = runOption ? Mode::Run : ChooseMode(JoinArguments(rest));
    return cl;
}

RunRequest MakeRunRequest(const CommandLine& cl, const char* xscreensaverWindow) {
    RunRequest r;
    r.fps = cl.fps;
    const bool daemon = xscreensaverWindow && *xscreensaverWindow;
    if (cl.mode == Mode::Run) {
        if (cl.target == DrawTarget::WindowId) {
            r.hostWindow = true;
            r.window = cl.windowId;
            char id[32];
            std::snprintf(id, sizeof id, "0x%lx", cl.windowId);
            r.windowSource = std::string("-window-id ") + id;
        } else if (daemon) {
            r.hostWindow = true;
            r.windowSource =
                std::string("XSCREENSAVER_WINDOW=") + ShortenForMessage(xscreensaverWindow);
            if (const auto id = ParseWindowId(xscreensaverWindow))
                r.window = *id;
            else
                r.badWindow = "Das ist keine Fensternummer.";
        } else if (cl.target == DrawTarget::Root) {
            r.hostWindow = true;
            r.windowSource = "-root";
        }
    }
    r.delayMicroseconds = cl.delayMicroseconds.value_or(r.hostWindow ? kHostDelayMicroseconds : 0);
    return r;
}

std::map<std::string, std::string> OverrideTexts(const RunOverrides& o, const NumberLocale& loc) {
    std::map<std::string, std::string> t;
    auto num = [&](const std::string& key, const std::optional<double>& v) {
        if (v) t[key] = NumberToText(*v, loc);
    };
    auto degrees = [&](const std::string& key, const std::optional<double>& v) {
        if (v) t[key] = NumberToText(DegreesToRadians(*v), loc);
    };
    if (o.count) t[keys::Anzahl] = std::to_string(*o.count);
    num(keys::Masse, o.mass);
    num(keys::Radius, o.radius);
    num(keys::Lambda, o.lambda);
    num(keys::Zeit, o.timeStep);
    degrees(keys::Theta, o.thetaDegrees);
    degrees(keys::Phi, o.phiDegrees);
    if (o.lines) t[keys::Linien] = BooleanToText(*o.lines);
    if (o.rotate) t[keys::Rotieren] = BooleanToText(*o.rotate);
    return t;
}

std::optional<std::string> OverlaySettings::Get(const std::string& key) {
    const auto it = over_.find(key);
    if (it != over_.end()) return it->second;
    return base_.Get(key);
}

bool OverlaySettings::Set(const std::string& key, const std::string& text) {
    over_.erase(key);
    return base_.Set(key, text);
}

std::string UsageText() {
    return "Aufruf: OrvelBS [/s | /c | /a] [Optionen]\n"
           "\n"
           "Ohne Optionen wählt ein Buchstabe irgendwo in den Argumenten die Betriebsart\n"
           "(in dieser Reihenfolge, Groß-/Kleinschreibung egal):\n"
           "  s              den Bildschirmschoner starten (/s)\n"
           "  c oder nichts  die Einstellungen öffnen (/c)\n"
           "  a              das Passwort setzen (/a)\n"
           "\n"
           "Optionen für Bildschirmschoner-Dienste; jede außer -display, -help und\n"
           "--version startet den Schoner. Werte gelten nur für diesen Lauf und werden\n"
           "nicht gespeichert. Zahlen mit Dezimalpunkt (1.5, 5e25).\n"
           "  -root              in das Fenster aus XSCREENSAVER_WINDOW zeichnen, sonst in\n"
           "                     das Wurzelfenster des Bildschirms\n"
           "  -window-id ID      in das Fenster ID zeichnen (Vorschau), hexadezimal (0x…)\n"
           "                     oder dezimal\n"
           "  -display NAME      das X-Display (sonst $DISPLAY)\n"
           "  -count N           Anzahl der Objekte einer neuen Wolke, 1 bis 32767\n"
           "  -mass KG           Masse eines Objekts in Kilogramm\n"
           "  -radius M          Anfangsradius einer neuen Wolke in Metern\n"
           "  -lambda X          Dichte/kritische Dichte einer neuen Wolke\n"
           "  -timestep S        Berechnungsintervall in Sekunden\n"
           "  -lines, -no-lines  Geschwindigkeit durch Linien darstellen oder nicht\n"
           "  -rotate, -no-rotate  die Ansicht drehen oder nicht\n"
           "  -theta GRAD        Blickrichtung Theta in Grad (ohne Drehen)\n"
           "  -phi GRAD          Blickrichtung Phi in Grad (ohne Drehen)\n"
           "  -delay US          Pause nach jedem Bild in Mikrosekunden; Vorgabe 10000 beim\n"
           "                     Zeichnen in ein fremdes Fenster, 0 in eigenen Fenstern\n"
           "  -fps               Bilder pro Sekunde in der unteren linken Ecke anzeigen\n"
           "  -h, -help, --help  diese Hilfe\n"
           "  --version          die Versionsnummer\n"
           "Jede Option geht auch mit zwei Bindestrichen (--root, --count 50).\n";
}

} // namespace orvel
