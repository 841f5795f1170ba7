#include "forms/FontFit.h"

#include <cmath>

namespace orvel {

double LargestFittingSize(const FontSizes& sizes, const std::function<bool(double points)>& fits) {
    // Counted in steps from the largest size, so that the sizes tried are exact multiples.
    const int steps = static_cast<int>(std::floor((sizes.largest - sizes.smallest) / sizes.step));
    for (int i = 0; i <= steps; ++i) {
        const double points = sizes.largest - i * sizes.step;
        if (fits(points)) return points;
    }
    return sizes.smallest;
}

namespace {

constexpr std::string_view kSoftHyphen = "\xC2\xAD";

// A word's pieces between its soft hyphens.
std::vector<std::string_view> Pieces(std::string_view word) {
    std::vector<std::string_view> pieces;
    for (std::size_t at = 0;;) {
        const std::size_t hyphen = word.find(kSoftHyphen, at);
        if (hyphen == std::string_view::npos) {
            pieces.push_back(word.substr(at));
            return pieces;
        }
        pieces.push_back(word.substr(at, hyphen - at));
        at = hyphen + kSoftHyphen.size();
    }
}

} // namespace

std::vector<std::string> WrapCaption(std::string_view text, int width, const TextWidth& measure) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t space = text.find(' ', at);
        if (space == std::string_view::npos) space = text.size();
        if (space > at) words.push_back(text.substr(at, space - at));
        at = space + 1;
    }
    std::vector<std::string> lines;
    std::string line;
    for (std::string_view word : words) {
        const std::vector<std::string_view> pieces = Pieces(word);
        std::size_t next = 0; // the first piece not yet on a line
        while (next < pieces.size()) {
            const std::string before = line.empty() ? std::string() : line + " ";
            // The most pieces that fit on this line: all of the rest, or some and a hyphen.
            std::size_t take = 0;
            std::string joined, fitting;
            for (std::size_t k = next; k < pieces.size(); ++k) {
                joined += pieces[k];
                const std::string candidate = before + joined + (k + 1 < pieces.size() ? "-" : "");
                if (measure(candidate) > width) break;
                take = k + 1 - next;
                fitting = candidate;
            }
            if (take == 0 && !line.empty()) { // nothing more on this line: the next one
                lines.push_back(line);
                line.clear();
                continue;
            }
            if (take == 0) { // not even the first piece fits a line of its own
                take = 1;
                fitting = std::string(pieces[next]) + (next + 1 < pieces.size() ? "-" : "");
            }
            next += take;
            line = fitting;
            if (next < pieces.size()) { // broken at a soft hyphen: the rest on the next line
                lines.push_back(line);
                line.clear();
            }
        }
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

} // namespace orvel
