#include "state/Conversions.h"

#include "numerics/Trig.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace orvel {
namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Decimal digits and exponent of x rounded to 15 significant digits, as "d.dddddddddddddd"
// and e, independent of the C locale.
void Decompose(double x, std::string& digits, int& exponent) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
    double back = 0;
    if (std::from_chars(buf, res.ptr, back).ec == std::errc::result_out_of_range && x > 1) {
        // Rounded up to 15 digits, the largest doubles (1.79769313486232E+308) would no
        // longer be a double when read back: cut the 17 digits off instead.
        res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 16);
        char* e = std::find(buf, res.ptr, 'e');
        res.ptr = std::copy(e, res.ptr, buf + 16);
    }
    std::string s(buf, res.ptr);
    auto e = s.find('e');
    exponent = std::atoi(s.c_str() + e + 1);
    digits.clear();
    for (std::size_t i = 0; i < e; ++i)
        if (s[i] >= '0' && s[i] <= '9') digits += s[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// Whether a decimal text (digits, '.', optional e and exponent) that does not fit a double
// is below the smallest magnitude rather than above the largest.
bool Underflows(const std::string& plain) {
    const auto e = plain.find('e');
    long exponent = e == std::string::npos ? 0 : std::strtol(plain.c_str() + e + 1, nullptr, 10);
    exponent = std::clamp(exponent, -1000000000L, 1000000000L);
    const std::string mant = plain.substr(0, e);
    const auto dot = mant.find('.');
    const std::string intPart = mant.substr(0, dot);
    const std::string fracPart = dot == std::string::npos ? "" : mant.substr(dot + 1);
    long magnitude; // decimal exponent of the leading non-zero digit
    const auto firstInt = intPart.find_first_not_of('0');
    if (firstInt != std::string::npos) {
        magnitude = static_cast<long>(intPart.size() - firstInt) - 1;
    } else {
        const auto firstFrac = fracPart.find_first_not_of('0');
        if (firstFrac == std::string::npos) return true;
        magnitude = -static_cast<long>(firstFrac) - 1;
    }
    return magnitude + exponent < 0;
}

std::string NonFinite(double x) {
    if (std::isnan(x)) return "NaN";
    return x < 0 ? "-Inf" : "Inf";
}

} // namespace

std::string NumberToText(double x, const NumberLocale& loc) {
    if (!std::isfinite(x)) return NonFinite(x);
    if (x == 0) return "0";
    std::string out = x < 0 ? "-" : "";
    std::string digits;
    int e = 0;
    Decompose(std::fabs(x), digits, e);
    if (e >= 15 || e < -5) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += loc.decimalSeparator + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
        return out + ex;
    }
    if (e < 0) return out + "0" + loc.decimalSeparator + std::string(-e - 1, '0') + digits;
    const auto intDigits = static_cast<std::size_t>(e) + 1;
    if (digits.size() <= intDigits)
        return out + digits + std::string(intDigits - digits.size(), '0');
    return out + digits.substr(0, intDigits) + loc.decimalSeparator + digits.substr(intDigits);
}

std::optional<double> TextToNumber(std::string_view text, const NumberLocale& loc) {
    std::string_view s = Trim(text);
    std::string plain; // the same number with '.' as separator, for from_chars
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t mantissaDigits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++mantissaDigits;
    const std::string_view sep = loc.decimalSeparator;
    if (!sep.empty() && s.substr(i, sep.size()) == sep) {
        i += sep.size();
        plain += '.';
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++mantissaDigits;
    }
    if (mantissaDigits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e')) {
        plain += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) plain += s[i++];
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') plain += s[i++], ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    double value = 0;
    auto res = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    // out of range means the magnitude does not fit a double; a result that underflowed to
    // zero or a subnormal is still a number
    if (res.ec == std::errc::result_out_of_range) {
        // Too large for a double, or so small that it underflows: the first is no number,
        // the second is zero.
        if (!Underflows(plain)) return std::nullopt;
        value = 0;
    } else if (res.ec != std::errc() || res.ptr != plain.data() + plain.size()) {
        return std::nullopt;
    }
    if (!std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int16_t> TextToInteger(std::string_view text, const NumberLocale& loc) {
    auto x = TextToNumber(text, loc);
    if (!x) return std::nullopt;
    const double r = std::nearbyint(*x); // the default rounding mode: half to even
    if (r < -32768.0 || r > 32767.0) return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::string BooleanToText(bool b) {
    return b ? "True" : "False";
}

std::optional<bool> TextToBoolean(std::string_view text) {
    auto s = Trim(text);
    auto equalsNoCase = [&](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i) {
            char c = s[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != w[i]) return false;
        }
        return true;
    };
    if (equalsNoCase("true")) return true;
    if (equalsNoCase("false")) return false;
    return std::nullopt;
}

std::string FormatScientific(double x, const NumberLocale& loc) {
    if (!std::isfinite(x)) return NonFinite(x);
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 3);
    std::string s(buf, res.ptr); // d.ddde[+-]dd
    auto e = s.find('e');
    int ex = std::atoi(s.c_str() + e + 1);
    std::string mant = s.substr(0, e);
    auto dot = mant.find('.');
    if (dot != std::string::npos) mant.replace(dot, 1, loc.decimalSeparator);
    char exs[16];
    std::snprintf(exs, sizeof exs, "E%c%02d", ex < 0 ? '-' : '+', std::abs(ex));
    return mant + exs;
}

double DegreesToRadians(double degrees) {
    return degrees * numerics::Atan(1.0) / 45;
}

double RadiansToDegrees(double radians) {
    return radians * 45 / numerics::Atan(1.0);
}

} // namespace orvel
