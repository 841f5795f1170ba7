#include "state/SettingsFile.h"

#include <vector>

namespace orvel {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

void AppendUtf8(std::string& out, unsigned long cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The logical lines of the file: a line ending in an odd number of backslashes goes on in the
// next one.
std::vector<std::string> LogicalLines(std::string_view content) {
    std::vector<std::string> lines;
    std::string cur;
    std::size_t i = 0;
    while (i <= content.size()) {
        std::size_t end = content.find('\n', i);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(i, end - i);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::size_t slashes = 0;
        while (slashes < line.size() && line[line.size() - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 1 && end < content.size()) {
            cur.append(line.substr(0, line.size() - 1));
        } else {
            cur.append(line);
            lines.push_back(std::move(cur));
            cur.clear();
        }
        i = end + 1;
    }
    return lines;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

std::string DecodeSettingValue(std::string_view raw) {
    raw = Trim(raw);
    std::string out;
    std::size_t i = 0;
    while (i < raw.size()) {
        const char c = raw[i++];
        if (c == '"') continue; // quotes only keep blanks and commas from mattering
        if (c != '\\' || i == raw.size()) {
            out += c;
            continue;
        }
        const char e = raw[i++];
        switch (e) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        case 'x': {
            unsigned long cp = 0;
            int digits = 0;
            while (i < raw.size() && IsHex(raw[i]) && digits < 8) {
                cp = cp * 16 + static_cast<unsigned long>(HexValue(raw[i++]));
                ++digits;
            }
            if (digits == 0)
                out += 'x';
            else
                AppendUtf8(out, cp);
            break;
        }
        default:
            if (e >= '0' && e <= '7') {
                unsigned long cp = static_cast<unsigned long>(e - '0');
                for (int digits = 1;
                     i < raw.size() && raw[i] >= '0' && raw[i] <= '7' && digits < 11; ++digits)
                    cp = cp * 8 + static_cast<unsigned long>(raw[i++] - '0');
                AppendUtf8(out, cp);
            } else {
                out += e; // \" \' \\ \? and anything else: the character itself
            }
        }
    }
    if (out.rfind("@@", 0) == 0) out.erase(0, 1); // a text of its own that starts with "@"
    return out;
}

std::string EncodeSettingValue(std::string_view text) {
    std::string body;
    bool quote = false, escapeHexDigit = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        const char c = text[i];
        if (escapeHexDigit && IsHex(c)) {
            static const char kHex[] = "0123456789abcdef";
            body += "\\x";
            body += kHex[b >> 4];
            body += kHex[b & 15];
            continue;
        }
        escapeHexDigit = false;
        switch (c) {
        case '\\':
            body += "\\\\";
            continue;
        case '"':
            body += "\\\"";
            continue;
        case '\a':
            body += "\\a";
            continue;
        case '\b':
            body += "\\b";
            continue;
        case '\f':
            body += "\\f";
            continue;
        case '\n':
            body += "\\n";
            continue;
        case '\r':
            body += "\\r";
            continue;
        case '\t':
            body += "\\t";
            continue;
        case '\v':
            body += "\\v";
            continue;
        case ',':
        case ';':
            quote = true;
            break;
        default:
            break;
        }
        if (b < 0x20 || b == 0x7F) {
            static const char kHex[] = "0123456789abcdef";
            body += "\\x";
            body += kHex[b >> 4];
            body += kHex[b & 15];
            escapeHexDigit = true; // "\x1" then "a" would read as one escape
            continue;
        }
        body += c; // bytes from 0x80 up as they are: UTF-8, or a name in another encoding
    }
    if (!text.empty() && (IsBlank(text.front()) || IsBlank(text.back()))) quote = true;
    if (!text.empty() && text.front() == '@') body.insert(0, 1, '@');
    return quote ? "\"" + body + "\"" : body;
}

SettingsFileMap ParseSettingsFile(std::string_view content) {
    SettingsFileMap values;
    std::string section;
    for (const std::string& full : LogicalLines(content)) {
        const std::string_view line = Trim(full);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            section = std::string(
                line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1));
            if (section == "General") section.clear();
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        std::string key(Trim(line.substr(0, eq)));
        if (key.empty()) continue;
        for (char& c : key)
            if (c == '\\') c = '/'; // "Group\Key" under a section is a key in a subgroup
        values[section.empty() ? key : section + "/" + key] =
            DecodeSettingValue(line.substr(eq + 1));
    }
    return values;
}

std::string FormatSettingsFile(const SettingsFileMap& values) {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
    for (const auto& [key, text] : values) {
        const std::size_t slash = key.find('/');
        const std::string section = slash == std::string::npos ? "General" : key.substr(0, slash);
        std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
        for (char& c : name)
            if (c == '/') c = '\\';
        sections[section].emplace_back(std::move(name), text);
    }
    std::string out;
    for (const auto& [section, entries] : sections) {
        if (!out.empty()) out += '\n';
        out += "[" + section + "]\n";
        for (const auto& [name, text] : entries)
            out += name + "=" + EncodeSettingValue(text) + "\n";
    }
    return out;
}

} // namespace orvel
