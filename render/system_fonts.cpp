#include "render/system_fonts.h"

#include "framework/scoped_select.h"
#include "framework/screen_dc.h"
#include "framework/unique_handle.h"

namespace {

int CALLBACK CollectFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    if (!(type & RASTER_FONTTYPE)) reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(font->lfFaceName);
    return 1;
}

int CALLBACK NoteFace(const LOGFONTW*, const TEXTMETRICW*, DWORD type, LPARAM param) {
    if (!(type & RASTER_FONTTYPE)) *reinterpret_cast<bool*>(param) = true;
    return 0;
}

// Asked by name, the system finds a family by its English name and by its localized one (a
// Japanese system lists Meiryo UI under its Japanese name).
bool FaceInstalled(const std::wstring& face) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc) return false;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face.c_str(), LF_FACESIZE);
    bool found = false;
    EnumFontFamiliesExW(dc.get(), &query, NoteFace, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

std::vector<std::wstring> InstalledFaces() {
    std::vector<std::wstring> faces;
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc) return faces;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;  // every family once per character set it has
    EnumFontFamiliesExW(dc.get(), &query, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
    return faces;
}

bool FaceHasGlyph(const std::wstring& face, char16_t ch) {
    if (face.empty() || face.size() >= LF_FACESIZE) return false;
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc) return false;
    LOGFONTW lf{};
    lf.lfHeight = -32;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    UniqueHfont font(CreateFontIndirectW(&lf));
    if (!font) return false;
    // Only installed faces are asked about: the font made is that face, not a substitute.
    ScopedSelect select(dc.get(), font.get());
    const wchar_t text[1] = {static_cast<wchar_t>(ch)};
    WORD index = 0xFFFF;
    return GetGlyphIndicesW(dc.get(), text, 1, &index, GGI_MARK_NONEXISTING_GLYPHS) == 1 && index != 0xFFFF;
}

}  // namespace

MarkFontLookup SystemMarkFonts() { return MarkFontLookup{InstalledFaces, FaceInstalled, FaceHasGlyph}; }
