#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// The user's number format. Only the decimal separator matters: numbers are written without
// digit grouping.
struct NumberLocale {
    std::string decimalSeparator = ".";
};

// x with at most 15 significant digits, no trailing zeros, the locale's separator, and the
// exponent form (1E+15, 2.5E-07) for magnitudes of 1E+15 and more or below 1E-05.
std::string NumberToText(double x, const NumberLocale& loc);

// Optional sign, digits with the locale's separator, optional exponent (E+25, e-5).
// Surrounding blanks are ignored. Anything else, and a value that does not fit a double,
// gives no number.
std::optional<double> TextToNumber(std::string_view text, const NumberLocale& loc);

// The number rounded to the nearest whole number, a half to the even neighbour; no value
// outside -32768..32767.
std::optional<std::int16_t> TextToInteger(std::string_view text, const NumberLocale& loc);

std::string BooleanToText(bool b);

// "True" and "False"; letter case and surrounding blanks are not significant.
std::optional<bool> TextToBoolean(std::string_view text);

// x in the number format "0.000E+00": one digit, the separator, three digits, E, the
// exponent's sign and at least two exponent digits. Non-finite values are written as words.
std::string FormatScientific(double x, const NumberLocale& loc);

// Angles between the dialog's degrees and the stored radians, through pi/4 = atan(1), the
// product first and then the division: stored angles keep their last bits.
double DegreesToRadians(double degrees);
double RadiansToDegrees(double radians);

} // namespace orvel
