#pragma once
#include <map>
#include <string>
#include <string_view>

namespace orvel {

// The settings file: lines "[Section]" and "Key=Value" as the INI form of the desktop's
// settings files writes them. Every value is read as the text that is in the file: a comma
// makes no list, "@Invalid()" or "@ByteArray(...)" no special value, so a hand-edited
// "Zeit=0,5" reads as "0,5" and an unquoted hash with commas as that hash. The other forms of
// that syntax are understood as it defines them: "..." quotes (dropped), backslash escapes
// (\n, \t, \", \\, \xHHHH, \ooo, ...), blanks around the value, "@@" for a leading "@",
// comment lines starting with ";" or "#".
//
// Values are bytes: a text that is not UTF-8 (a file name in another encoding) is kept as it
// is, on reading and on writing.

// The value part of a line (after "="), decoded.
std::string DecodeSettingValue(std::string_view raw);
// The value part for a text, so that DecodeSettingValue gives the text back exactly; texts
// that the program itself writes come out as the desktop's own writer would put them.
std::string EncodeSettingValue(std::string_view text);

// Keys are "Section/Key"; keys of the section "General" have no "Section/" in front.
using SettingsFileMap = std::map<std::string, std::string>;
SettingsFileMap ParseSettingsFile(std::string_view content);
std::string FormatSettingsFile(const SettingsFileMap& values);

} // namespace orvel
