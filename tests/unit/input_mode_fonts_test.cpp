// The font of an input mode's mark: the system's face for the mark's language where installed and
// holding the glyph, else any installed face that has it (the same one every time), else none.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "render/input_mode_fonts.h"

namespace {

// A made-up system: each face and the characters it has.
MarkFontLookup Fonts(const std::map<std::wstring, std::u16string>& faces, std::vector<std::wstring>* asked = nullptr) {
    MarkFontLookup lookup;
    lookup.installedFaces = [faces] {
        std::vector<std::wstring> names;
        for (const auto& [name, chars] : faces) names.push_back(name);
        return names;
    };
    lookup.hasGlyph = [faces, asked](const std::wstring& face, char16_t ch) {
        if (asked) asked->push_back(face);
        const auto it = faces.find(face);
        return it != faces.end() && it->second.find(ch) != std::u16string::npos;
    };
    return lookup;
}

const std::u16string kAll = u"\u3042\u30AB\u4E2D\u82F1\uD55C";

TEST(InputModeFontsTest, TheLanguageOfTheMarkFollowsTheModeAndTheLayout) {
    struct Case {
        InputMode mode;
        uint16_t language;
        MarkScript script;
    };
    for (const Case& c : {Case{InputMode::Hiragana, 0x0411, MarkScript::Japanese},
                          {InputMode::Katakana, 0x0411, MarkScript::Japanese},
                          {InputMode::Chinese, 0x0804, MarkScript::SimplifiedChinese},
                          {InputMode::English, 0x1004, MarkScript::SimplifiedChinese},  // Singapore
                          {InputMode::Chinese, 0x0404, MarkScript::TraditionalChinese},
                          {InputMode::English, 0x0C04, MarkScript::TraditionalChinese},
                          {InputMode::Chinese, 0x1404, MarkScript::TraditionalChinese},
                          {InputMode::Chinese, 0, MarkScript::SimplifiedChinese},
                          {InputMode::Hangul, 0x0412, MarkScript::Korean},
                          {InputMode::Latin, 0x0411, MarkScript::Latin},
                          {InputMode::None, 0x0411, MarkScript::None}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << std::hex << c.language);
        EXPECT_EQ(MarkScriptOf(c.mode, c.language), c.script);
    }
}

TEST(InputModeFontsTest, TheSystemFaceOfTheLanguageComesFirst) {
    const auto windows = Fonts({{L"Arial", u"A"},
                                {L"Meiryo UI", kAll},
                                {L"Yu Gothic UI", kAll},
                                {L"Microsoft YaHei UI", kAll},
                                {L"Microsoft JhengHei UI", kAll},
                                {L"Malgun Gothic", kAll},
                                {L"@Yu Gothic UI", kAll},
                                {L"Batang", kAll}});
    struct Case {
        InputMode mode;
        uint16_t language;
        const wchar_t* face;
    };
    for (const Case& c : {Case{InputMode::Hiragana, 0x0411, L"Yu Gothic UI"},
                          {InputMode::Katakana, 0x0411, L"Yu Gothic UI"},
                          {InputMode::Chinese, 0x0804, L"Microsoft YaHei UI"},
                          {InputMode::English, 0x0804, L"Microsoft YaHei UI"},
                          {InputMode::Chinese, 0x0404, L"Microsoft JhengHei UI"},
                          {InputMode::English, 0x0C04, L"Microsoft JhengHei UI"},
                          {InputMode::Hangul, 0x0412, L"Malgun Gothic"}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << std::hex << c.language);
        EXPECT_EQ(ChooseMarkFace(c.mode, c.language, windows), std::optional<std::wstring>(c.face));
    }
    // Without Yu Gothic UI (Windows 8 and older), Meiryo UI.
    EXPECT_EQ(ChooseMarkFace(InputMode::Hiragana, 0x0411, Fonts({{L"Meiryo UI", kAll}, {L"Batang", kAll}})),
              std::optional<std::wstring>(L"Meiryo UI"));
    // "A" is the acronym's own font; None has no mark.
    EXPECT_EQ(ChooseMarkFace(InputMode::Latin, 0x0411, windows), std::nullopt);
    EXPECT_EQ(ChooseMarkFace(InputMode::None, 0x0411, windows), std::nullopt);
}

TEST(InputModeFontsTest, WithoutTheSystemFaceAnyInstalledFaceThatHasTheGlyphDraws) {
    // As under Wine with Debian's WenQuanYi: no Windows face, one that holds CJK, a vertical
    // variant listed before it, and Latin faces without the glyphs.
    const auto wine = Fonts({{L"Tahoma", u"A"},
                             {L"@WenQuanYi Zen Hei", kAll},
                             {L"WenQuanYi Zen Hei Sharp", kAll},
                             {L"WenQuanYi Zen Hei", kAll},
                             {L"DejaVu Sans", u"A"}});
    for (InputMode mode : {InputMode::Hiragana, InputMode::Katakana, InputMode::Chinese, InputMode::English,
                           InputMode::Hangul})
        EXPECT_EQ(ChooseMarkFace(mode, 0x0411, wine), std::optional<std::wstring>(L"WenQuanYi Zen Hei")) << int(mode);
    // A preferred face that is installed but lacks the glyph is passed over.
    const auto partial = Fonts({{L"Yu Gothic UI", u"\u3042"}, {L"Meiryo UI", u"\u30AB"}});
    EXPECT_EQ(ChooseMarkFace(InputMode::Hiragana, 0x0411, partial), std::optional<std::wstring>(L"Yu Gothic UI"));
    EXPECT_EQ(ChooseMarkFace(InputMode::Katakana, 0x0411, partial), std::optional<std::wstring>(L"Meiryo UI"));
}

TEST(InputModeFontsTest, NoFaceWithTheGlyphChoosesNone) {
    std::vector<std::wstring> asked;
    const auto latinOnly = Fonts({{L"Tahoma", u"A"}, {L"DejaVu Sans", u"A"}}, &asked);
    EXPECT_EQ(ChooseMarkFace(InputMode::Hangul, 0x0412, latinOnly), std::nullopt);
    // A preferred face that is not installed is never asked about (the system would substitute).
    EXPECT_EQ(std::set<std::wstring>(asked.begin(), asked.end()), (std::set<std::wstring>{L"Tahoma", L"DejaVu Sans"}));
    EXPECT_EQ(ChooseMarkFace(InputMode::Chinese, 0x0804, Fonts({})), std::nullopt);
    EXPECT_EQ(ChooseMarkFace(InputMode::Chinese, 0x0804, MarkFontLookup{}), std::nullopt);
}

}  // namespace
