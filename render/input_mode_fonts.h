#pragma once
// Which font draws the mark of an input method's mode (tracking/input_mode.h): the system's own
// face for the language where it is installed, else any installed face that has the character.
// Plain C++, so that it builds and is tested without <windows.h>; the font list and the glyph
// look-up are handed in.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tracking/input_mode.h"

// The language whose glyph shapes the mark takes: hiragana and katakana are Japanese; 中 and 英
// are Chinese, Traditional for the layouts of Taiwan, Hong Kong and Macao, else Simplified.
enum class MarkScript : uint8_t { None, Latin, Japanese, SimplifiedChinese, TraditionalChinese, Korean };
MarkScript MarkScriptOf(InputMode mode, uint16_t languageId);

// The faces Windows has for `script`, most wanted first; empty for Latin (the acronym's own font
// draws "A") and None.
std::vector<std::wstring> PreferredMarkFaces(MarkScript script);

struct MarkFontLookup {
    // The installed font families.
    std::function<std::vector<std::wstring>()> installedFaces;
    // Whether the family `face` is installed, under this name or its localized one; when not set,
    // whether installedFaces lists it.
    std::function<bool(const std::wstring& face)> isInstalled;
    // Whether `face` has a glyph of its own for `ch` (no substitute, no missing-glyph box).
    std::function<bool(const std::wstring& face, char16_t ch)> hasGlyph;
};

// The face that draws `mode`'s mark: the first preferred face that is installed and has the
// glyph, else the first installed face (in alphabetical order, so that the choice is the same on
// every start) that has it; the whole list is read only when no preferred face serves. Nothing for Latin and None, and when no installed face has the glyph.
std::optional<std::wstring> ChooseMarkFace(InputMode mode, uint16_t languageId, const MarkFontLookup& fonts);
