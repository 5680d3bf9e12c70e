#pragma once
// Pictures of an input method's mode (tracking/input_mode.h): in text view the mode's character
// alone, in the acronym's colours; in flag view the flag with the mode's badge in its top-right
// corner (render/input_mode_badge.h). Each is drawn the first time it is asked for and kept.
// Either composes with the Caps Lock mark: CreateCapsLockMarkedIcon takes them as it takes any
// other picture, and its bar at the bottom never meets the badge.
#include <windows.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "framework/unique_handle.h"
#include "render/input_mode_fonts.h"
#include "render/mark_glyph.h"

// The face that draws "A" (the acronyms' own).
extern const wchar_t* const kLatinMarkFace;

// `mode`'s character filling a picture of `side` pixels as an acronym does, drawn with `face`
// (from ChooseMarkFace); "A" is drawn exactly as the acronym "A" (CreateAcronymIcon), whatever
// `face`. Colours as CreateAcronymIcon takes them. Null for None, for a native mode without a
// face or whose face has no outline for it: the layout's own picture then stands.
UniqueHicon CreateInputModeIcon(InputMode mode, const std::wstring& face, int side, DWORD textColour,
                                DWORD background);

// `flag` at its own size with `mode`'s badge: the character from `face` where the badge is large
// enough and the face has it, else the hand-drawn mark, in `textColour` on `background`'s colour
// (its contrast of the text colour where the background is see-through). Null for None, a null or
// monochrome picture, or when no icon can be made.
UniqueHicon CreateInputModeFlagTwin(HICON flag, InputMode mode, const std::wstring& face, DWORD textColour,
                                    DWORD background);

class CInputModeIcons {
public:
    // `fonts`: where faces are looked up (the system's by default; tests hand in their own).
    CInputModeIcons();
    explicit CInputModeIcons(MarkFontLookup fonts);
    ~CInputModeIcons();
    CInputModeIcons(const CInputModeIcons&) = delete;
    CInputModeIcons& operator=(const CInputModeIcons&) = delete;

    // The text view's picture of `mode` for a layout of `languageId` at `side` pixels. Colours as
    // CreateAcronymIcon takes them; other colours than the last ones drop every picture held.
    // Null where CreateInputModeIcon gives none (show the layout's own picture).
    HICON Text(InputMode mode, WORD languageId, int side, DWORD textColour, DWORD background);
    // The colours of the text pictures and of the badges; new ones drop every picture held.
    // Black on opaque white until set.
    void SetColours(DWORD textColour, DWORD background);
    // `flag` with `mode`'s badge; the character's shapes follow `languageId` (Traditional Chinese
    // for the layouts of Taiwan, Hong Kong and Macao). Null for a null flag or None.
    HICON FlagTwin(HICON flag, InputMode mode, WORD languageId = 0);
    // The flag `twin` was made from; null when it is none of the twins held.
    HICON SourceOf(HICON twin) const;
    // Drops every flag twin but those of the pictures named and those named themselves.
    void KeepOnly(std::initializer_list<HICON> pictures);
    // The face that draws `mode`'s character for `languageId`, looked up once; none for Latin
    // (the acronym font) and when no installed face has the character.
    const std::optional<std::wstring>& Face(InputMode mode, WORD languageId);

    size_t TextCount() const { return m_text.size(); }
    size_t TwinCount() const { return m_twins.size(); }

private:
    // One font per face serves every picture.
    MarkGlyphPainter* Painter(const std::wstring& face);

    MarkFontLookup m_fonts;
    std::map<std::wstring, std::unique_ptr<MarkGlyphPainter>> m_painters;
    DWORD m_textColour = 0;
    DWORD m_background = 0xFFFFFFFF;
    std::map<std::pair<InputMode, MarkScript>, std::optional<std::wstring>> m_faces;
    std::map<std::tuple<InputMode, MarkScript, int>, UniqueHicon> m_text;
    std::map<std::tuple<HICON, InputMode, MarkScript>, UniqueHicon> m_twins;
};
