#include "run/HandoffProtocol.h"

#include "run/WindowId.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace orvel {

bool LineReader::Feed(std::string_view bytes, std::vector<std::string>& lines) {
    while (!overflowed_ && !bytes.empty()) {
        const std::size_t nl = bytes.find('\n');
        const std::size_t take = nl == std::string_view::npos ? bytes.size() : nl;
        if (pending_.size() + take > max_) {
            overflowed_ = true;
            pending_.clear();
            pending_.shrink_to_fit();
            break;
        }
        pending_.append(bytes.substr(0, take));
        if (nl == std::string_view::npos) break;
        lines.push_back(std::move(pending_));
        pending_.clear();
        bytes.remove_prefix(nl + 1);
    }
    return !overflowed_;
}

HandoffRequest ParseHandoffRequest(std::string_view line) {
    HandoffRequest r;
    if (line == "RELEASE") {
        r.kind = HandoffRequest::Kind::Release;
        return r;
    }
    constexpr std::string_view kWindow = "WINDOW ";
    if (line.substr(0, kWindow.size()) != kWindow) return r;
    const std::string_view rest = line.substr(kWindow.size());
    const std::size_t blank = rest.find(' ');
    if (blank == std::string_view::npos || rest.find(' ', blank + 1) != std::string_view::npos)
        return r;
    const std::string_view display = rest.substr(0, blank), id = rest.substr(blank + 1);
    if (display.empty()) return r;
    const std::optional<unsigned long> window = ParseWindowId(id);
    if (!window && id != "0") return r;
    r.kind = HandoffRequest::Kind::Window;
    r.display = std::string(display);
    r.window = window.value_or(0);
    return r;
}

std::string HandoffWindowLine(std::string_view display, unsigned long window) {
    char id[32];
    std::snprintf(id, sizeof id, window ? "0x%lx" : "%lu", window);
    return "WINDOW " + std::string(display) + " " + id;
}

namespace {

std::optional<unsigned> Number(std::string_view digits) {
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    unsigned v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    return v;
}

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool ThisMachine(const std::string& host, std::string_view thisHost) {
    return host.empty() || host == "localhost" || host == "127.0.0.1" || host == "::1" ||
           (!thisHost.empty() && host == Lower(thisHost));
}

} // namespace

std::optional<DisplayName> ParseDisplayName(std::string_view name) {
    // A protocol in front ("unix/", "tcp/", "inet6/" ...) says how, not which server.
    if (const std::size_t slash = name.find('/'); slash != std::string_view::npos) {
        const std::string protocol = Lower(name.substr(0, slash));
        if (protocol != "unix" && protocol != "local" && protocol != "tcp" && protocol != "inet" &&
            protocol != "inet6")
            return std::nullopt;
        name.remove_prefix(slash + 1);
    }
    const std::size_t colon = name.rfind(':');
    if (colon == std::string_view::npos) return std::nullopt;
    std::string_view host = name.substr(0, colon);
    if (!host.empty() && host.back() == ':') return std::nullopt; // DECnet: another world
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2); // an IPv6 address in brackets
    const std::string_view rest = name.substr(colon + 1);
    const std::size_t dot = rest.find('.');
    const auto number = Number(rest.substr(0, dot));
    if (!number) return std::nullopt;
    DisplayName d;
    d.number = *number;
    if (dot != std::string_view::npos) {
        const auto screen = Number(rest.substr(dot + 1));
        if (!screen) return std::nullopt;
        d.screen = *screen;
    }
    d.host = Lower(host);
    if (d.host == "unix") d.host.clear();
    return d;
}

bool SameXServer(std::string_view a, std::string_view b, std::string_view thisHost) {
    const auto da = ParseDisplayName(a), db = ParseDisplayName(b);
    if (!da || !db) return a == b && !a.empty();
    if (da->number != db->number) return false;
    const bool localA = ThisMachine(da->host, thisHost), localB = ThisMachine(db->host, thisHost);
    return localA || localB ? localA && localB : da->host == db->host;
}

} // namespace orvel
