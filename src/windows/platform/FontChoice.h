#pragma once
#include <windows.h>

#include <string_view>

namespace orvel::win {

// A font of the given character height in pixels, in the face asked for where the system has
// it in a form that draws every character of `needs` at that size; else in a face that does
// (Microsoft Sans Serif, Tahoma, Segoe UI, Arial, or what the system puts in their place).
// A bitmap face counts only at a size it holds: scaled, it comes out letter-spaced under
// Wine, and blocky under Windows. The caller deletes the font.
HFONT CreateFittingFont(int pixels, const wchar_t* face, std::wstring_view needs = {});

} // namespace orvel::win
