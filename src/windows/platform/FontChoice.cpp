#include "platform/FontChoice.h"

#include <cwchar>
#include <vector>

namespace orvel::win {
namespace {

HFONT Create(int pixels, const wchar_t* face) {
    return CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, face);
}

// Whether the bitmap face has a size of its own of that character height. (The metrics of the
// font made show the size asked for even where the system scales a smaller one.)
bool HoldsSize(HDC dc, const wchar_t* face, int pixels) {
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    struct Search {
        int pixels;
        bool found = false;
    } search{pixels};
    EnumFontFamiliesExW(
        dc, &lf,
        [](const LOGFONTW*, const TEXTMETRICW* tm, DWORD type, LPARAM into) -> int {
            auto* s = reinterpret_cast<Search*>(into);
            if ((type & RASTER_FONTTYPE) && tm->tmHeight - tm->tmInternalLeading == s->pixels)
                s->found = true;
            return s->found ? 0 : 1;
        },
        reinterpret_cast<LPARAM>(&search), 0);
    return search.found;
}

struct Check {
    bool named = false; // the system gave the face asked for, not a stand-in
    bool fits = false;  // it draws every needed character at the size asked for
};

Check Inspect(HDC dc, HFONT font, int pixels, const wchar_t* face, std::wstring_view needs) {
    Check c;
    const HGDIOBJ before = SelectObject(dc, font);
    wchar_t got[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, got);
    c.named = _wcsicmp(got, face) == 0;
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    const bool scalable = (tm.tmPitchAndFamily & (TMPF_VECTOR | TMPF_TRUETYPE)) != 0;
    c.fits = scalable || HoldsSize(dc, got, pixels);
    if (c.fits && !needs.empty()) {
        std::vector<WORD> glyphs(needs.size());
        if (GetGlyphIndicesW(dc, needs.data(), static_cast<int>(needs.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS) == GDI_ERROR)
            c.fits = false;
        for (WORD g : glyphs)
            if (g == 0xffff) c.fits = false;
    }
    SelectObject(dc, before);
    return c;
}

} // namespace

HFONT CreateFittingFont(int pixels, const wchar_t* face, std::wstring_view needs) {
    const wchar_t* faces[] = {face, L"Microsoft Sans Serif", L"Tahoma", L"Segoe UI", L"Arial"};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return Create(pixels, face);
    // First a face that the system has by its name; then whatever it gave in its place.
    HFONT chosen = nullptr, standIn = nullptr;
    for (const wchar_t* f : faces) {
        HFONT font = Create(pixels, f);
        if (!font) continue;
        const Check c = Inspect(dc, font, pixels, f, needs);
        if (c.fits && c.named) {
            chosen = font;
            break;
        }
        if (c.fits && !standIn)
            standIn = font;
        else
            DeleteObject(font);
    }
    DeleteDC(dc);
    if (chosen) {
        if (standIn) DeleteObject(standIn);
        return chosen;
    }
    return standIn ? standIn : Create(pixels, face);
}

} // namespace orvel::win
