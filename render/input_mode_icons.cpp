/*
 * Turns a mode into an icon, either its character alone or a flag with a badge, and caches the
 * results. The two Create functions build a painter for one picture and let it go, while
 * CInputModeIcons keeps faces, painters and icons in maps; both end in the same ModeIcon and
 * FlagTwin helpers. The class hands out borrowed handles that last until SetColours or KeepOnly
 * drops their entry. Text goes through SetColours, so asking for text in other colours drops the
 * flag twins too.
 */
#include "render/input_mode_icons.h"

#include <algorithm>
#include <vector>

#include "render/acronym_icon.h"
#include "render/icon_mask.h"
#include "render/input_mode_badge.h"
#include "render/system_fonts.h"

const wchar_t* const kLatinMarkFace = L"Trebuchet MS";

namespace {

constexpr double kTextFill = 0.95;  // as much of the picture as an acronym fills

// A COLORREF has red in its low byte, so 0x00112233 becomes 0x332211.
uint32_t Rgb(DWORD colorref) { return (GetRValue(colorref) << 16) | (GetGValue(colorref) << 8) | GetBValue(colorref); }

// A COLORREF whose top byte is alpha, as 0xAARRGGBB.
uint32_t Argb(DWORD background) { return (background & 0xFF000000u) | Rgb(background); }

}  // namespace

namespace {

UniqueHicon ModeIcon(InputMode mode, MarkGlyphPainter* painter, int side, DWORD textColour, DWORD background) {
    if (mode == InputMode::None || side <= 0) return {};
    // Comes before the painter test because "A" needs none; callers pass null for it.
    if (mode == InputMode::Latin) return CreateAcronymIcon(L"A", side, textColour, background);
    if (!painter) return {};
    const std::vector<uint32_t> pixels =
        painter->Draw(InputModeMark(mode)[0], side, kTextFill, Rgb(textColour), Argb(background));
    return pixels.empty() ? UniqueHicon() : IconFromPixels(pixels, side);
}

UniqueHicon FlagTwin(HICON flag, InputMode mode, MarkGlyphPainter* painter, DWORD textColour, DWORD background) {
    if (mode == InputMode::None) return {};
    const int side = SquareIconSide(flag);
    if (side <= 0) return {};
    std::vector<uint32_t> pixels = IconPixels(flag, side);
    if (pixels.empty()) return {};
    // Below 16 pixels the badge is empty: the square stays empty too, DrawInputModeBadge changes
    // nothing, and the result is a plain copy of the flag.
    const InputModeBadge badge = InputModeBadgeFor(side);
    const uint32_t ink = Rgb(textColour), fill = InputModeBadgeFill(ink, Argb(background));
    std::vector<uint32_t> square;
    if (badge.fontGlyph && painter && painter->Ready())
        square = painter->Draw(InputModeMark(mode)[0], badge.glyph, 1.0, ink, 0xFF000000u | fill);
    // Also catches a font that was made but has no outline for the character.
    if (square.empty()) square = InputModeArtSquare(mode, badge.glyph, ink, fill);
    DrawInputModeBadge(pixels, side, fill, square);
    return IconFromPixels(pixels, side);
}

}  // namespace

UniqueHicon CreateInputModeIcon(InputMode mode, const std::wstring& face, int side, DWORD textColour,
                                DWORD background) {
    std::unique_ptr<MarkGlyphPainter> painter;
    if (!face.empty() && mode != InputMode::Latin) painter = std::make_unique<MarkGlyphPainter>(face);
    return ModeIcon(mode, painter.get(), side, textColour, background);
}

UniqueHicon CreateInputModeFlagTwin(HICON flag, InputMode mode, const std::wstring& face, DWORD textColour,
                                    DWORD background) {
    std::unique_ptr<MarkGlyphPainter> painter;
    if (!face.empty()) painter = std::make_unique<MarkGlyphPainter>(face);
    return FlagTwin(flag, mode, painter.get(), textColour, background);
}

CInputModeIcons::CInputModeIcons() : CInputModeIcons(SystemMarkFonts()) {}

CInputModeIcons::CInputModeIcons(MarkFontLookup fonts) : m_fonts(std::move(fonts)) {}

CInputModeIcons::~CInputModeIcons() = default;

// A failed search is stored as well, so the font list is not read again for it. The reference
// stays good because map entries do not move and none is erased from m_faces.
const std::optional<std::wstring>& CInputModeIcons::Face(InputMode mode, WORD languageId) {
    const auto key = std::make_pair(mode, MarkScriptOf(mode, languageId));
    auto it = m_faces.find(key);
    if (it == m_faces.end()) it = m_faces.emplace(key, ChooseMarkFace(mode, languageId, m_fonts)).first;
    return it->second;
}

MarkGlyphPainter* CInputModeIcons::Painter(const std::wstring& face) {
    auto it = m_painters.find(face);
    if (it == m_painters.end()) it = m_painters.emplace(face, std::make_unique<MarkGlyphPainter>(face)).first;
    return it->second.get();
}

// The colours are not part of the map keys, so pictures in the old ones have to go. Faces and
// painters do not depend on colour and stay.
void CInputModeIcons::SetColours(DWORD textColour, DWORD background) {
    if (textColour == m_textColour && background == m_background) return;
    m_textColour = textColour;
    m_background = background;
    m_text.clear();
    m_twins.clear();
}

HICON CInputModeIcons::Text(InputMode mode, WORD languageId, int side, DWORD textColour, DWORD background) {
    if (mode == InputMode::None || side <= 0) return nullptr;
    // Has to precede the look-up, or a picture in the previous colours could be found.
    SetColours(textColour, background);
    const auto key = std::make_tuple(mode, MarkScriptOf(mode, languageId), side);
    auto it = m_text.find(key);
    if (it == m_text.end()) {
        const std::optional<std::wstring>& face = Face(mode, languageId);
        MarkGlyphPainter* painter = face ? Painter(*face) : nullptr;
        // A null icon is stored too, so a mode that cannot be drawn is tried once per script and
        // size until the colours change.
        it = m_text.emplace(key, ModeIcon(mode, painter, side, m_textColour, m_background)).first;
    }
    return it->second.get();
}

HICON CInputModeIcons::FlagTwin(HICON flag, InputMode mode, WORD languageId) {
    if (!flag || mode == InputMode::None) return nullptr;
    // The flag is known by its handle alone, so an entry is right only while that handle names the
    // same picture.
    const auto key = std::make_tuple(flag, mode, MarkScriptOf(mode, languageId));
    auto it = m_twins.find(key);
    if (it == m_twins.end()) {
        // Face gives nothing for Latin, hence the fixed face for the badge's "A". One arm is a
        // temporary, so the other is copied, and the reference keeps the result alive.
        const std::optional<std::wstring>& face = mode == InputMode::Latin ? std::optional<std::wstring>(kLatinMarkFace)
                                                                           : Face(mode, languageId);
        // A badge too small for a font character gets no painter, which saves making a font for
        // it.
        MarkGlyphPainter* painter = face && InputModeBadgeFor(SquareIconSide(flag)).fontGlyph ? Painter(*face) : nullptr;
        // The member function hides the helper of the same name, so the leading :: is needed.
        it = m_twins.emplace(key, ::FlagTwin(flag, mode, painter, m_textColour, m_background)).first;
    }
    return it->second.get();
}

HICON CInputModeIcons::SourceOf(HICON twin) const {
    // Twins that could not be made are held as null and would otherwise match a null argument.
    if (!twin) return nullptr;
    for (const auto& [key, icon] : m_twins)
        if (icon.get() == twin) return std::get<0>(key);
    return nullptr;
}

void CInputModeIcons::KeepOnly(std::initializer_list<HICON> pictures) {
    std::erase_if(m_twins, [&](const auto& entry) {
        return std::none_of(pictures.begin(), pictures.end(), [&](HICON p) {
            // Naming a flag keeps its twins in every mode, naming a twin keeps just that one. Null
            // arguments are skipped, or they would match the entries that hold no icon; with no
            // pictures named, every twin goes.
            return p && (p == std::get<0>(entry.first) || p == entry.second.get());
        });
    });
}
