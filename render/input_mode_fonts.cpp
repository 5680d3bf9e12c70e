/*
 * Picks a font face for a mode in two steps: mode and language give a script, and the script gives
 * a short list of wanted faces to try before the installed ones. All knowledge of the system comes
 * through the callbacks in MarkFontLookup, and nothing is remembered between calls.
 */
#include "render/input_mode_fonts.h"

#include <algorithm>

MarkScript MarkScriptOf(InputMode mode, uint16_t languageId) {
    switch (mode) {
    case InputMode::None: return MarkScript::None;
    case InputMode::Latin: return MarkScript::Latin;
    case InputMode::Hiragana:
    case InputMode::Katakana: return MarkScript::Japanese;
    case InputMode::Hangul: return MarkScript::Korean;
    // The language counts only for these two modes; the others have one script whatever the
    // layout.
    case InputMode::Chinese:
    case InputMode::English:
        // Chinese (Taiwan), (Hong Kong SAR), (Macao SAR).
        return languageId == 0x0404 || languageId == 0x0C04 || languageId == 0x1404 ? MarkScript::TraditionalChinese
                                                                                    : MarkScript::SimplifiedChinese;
    }
    return MarkScript::None;
}

std::vector<std::wstring> PreferredMarkFaces(MarkScript script) {
    switch (script) {
    case MarkScript::Japanese: return {L"Yu Gothic UI", L"Meiryo UI"};
    case MarkScript::SimplifiedChinese: return {L"Microsoft YaHei UI"};
    case MarkScript::TraditionalChinese: return {L"Microsoft JhengHei UI"};
    case MarkScript::Korean: return {L"Malgun Gothic"};
    case MarkScript::Latin:
    case MarkScript::None: break;
    }
    return {};
}

std::optional<std::wstring> ChooseMarkFace(InputMode mode, uint16_t languageId, const MarkFontLookup& fonts) {
    const MarkScript script = MarkScriptOf(mode, languageId);
    if (script == MarkScript::None || script == MarkScript::Latin) return std::nullopt;
    const char16_t ch = InputModeMark(mode)[0];
    if (!fonts.installedFaces || !fonts.hasGlyph) return std::nullopt;
    std::vector<std::wstring> installed;
    // A flag of its own, not a test for an empty list, so that installedFaces runs at most once
    // per call even when it returns nothing.
    bool listed = false;
    const auto list = [&]() -> const std::vector<std::wstring>& {
        if (listed) return installed;
        listed = true;
        installed = fonts.installedFaces();
        // Vertical variants ("@Face") lie on their side.
        std::erase_if(installed, [](const std::wstring& face) { return face.empty() || face[0] == L'@'; });
        // The order serves three uses: unique needs equal names side by side, binary_search needs
        // a sorted range, and the last loop takes the first match.
        std::sort(installed.begin(), installed.end());
        installed.erase(std::unique(installed.begin(), installed.end()), installed.end());
        return installed;
    };
    const auto isInstalled = [&](const std::wstring& face) {
        // Without this callback the first preferred face already makes list() read the whole font
        // list.
        if (fonts.isInstalled) return fonts.isInstalled(face);
        return std::binary_search(list().begin(), list().end(), face);
    };
    for (const std::wstring& face : PreferredMarkFaces(script))
        if (isInstalled(face) && fonts.hasGlyph(face, ch)) return face;
    for (const std::wstring& face : list())
        if (fonts.hasGlyph(face, ch)) return face;
    return std::nullopt;
}
