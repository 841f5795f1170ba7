#pragma once
// How a text's font is fitted to the room a form gives it, on every front end alike: the rule
// lives here, the measuring of the text is the front end's, in its own fonts.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orvel {

// The sizes a font may take, in points: from largest down by step, no lower than smallest.
struct FontSizes {
    double largest, smallest, step;
};

// The dialogs' captions (labels, buttons, check boxes): each at 8 points where it fits its
// control; where the system's stand-in for the designed font is wider than the one the form
// was drawn for and would cut a caption, that caption alone takes the largest smaller size, in
// half points down to 6, at which it fits. The others keep the size of every other dialog's.
inline constexpr FontSizes kCaptionSizes{8.0, 6.0, 0.5};

// The largest of the sizes at which fits(points) holds; the smallest where none does.
double LargestFittingSize(const FontSizes& sizes, const std::function<bool(double points)>& fits);

// The width of a UTF-8 text in the font at hand, in the front end's pixels.
using TextWidth = std::function<int(std::string_view text)>;

// A wrapping caption broken into lines no wider than width, as a text layout breaks it:
// between words, and inside a word at its soft hyphens (U+00AD), the line then ending in "-";
// soft hyphens where no line breaks are not shown. A word with no break that fits stays whole
// on a line of its own, wider than width (the caller's check sees that it does not fit).
std::vector<std::string> WrapCaption(std::string_view text, int width, const TextWidth& measure);

} // namespace orvel
