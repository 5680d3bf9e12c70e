// The input method's mode from its open status and conversion bits.
#include <gtest/gtest.h>

#include "tracking/input_mode.h"

namespace {

using namespace ime_bits;

// The language sits in the low word, and its low ten bits are the primary language: 0x0404,
// 0x0804, 0x0C04 and 0x0004 all reduce to 0x04, Chinese. The high word must not matter, which is
// why 0x0411 appears under two different ones.
TEST(InputModeTest, LayoutsOfJapaneseChineseAndKoreanAreInputMethodLanguages) {
    const struct {
        uint64_t layout;
        InputMethodLanguage language;
    } cases[] = {
        {0x04110411, InputMethodLanguage::Japanese}, {0xE0010411, InputMethodLanguage::Japanese},
        {0x08040804, InputMethodLanguage::Chinese},  {0xE0010804, InputMethodLanguage::Chinese},
        {0x04040404, InputMethodLanguage::Chinese},  {0x0C040C04, InputMethodLanguage::Chinese},
        {0x04120412, InputMethodLanguage::Korean},   {0xE0010412, InputMethodLanguage::Korean},
        {0x04090409, InputMethodLanguage::None},     {0x04190419, InputMethodLanguage::None},
        {0xF0020409, InputMethodLanguage::None},     {0, InputMethodLanguage::None},
        // 0x0004 alone is the neutral Chinese id; 0x0404 Taiwan, 0x0804 mainland
        {0x00000004, InputMethodLanguage::Chinese},
    };
    for (const auto& c : cases)
        EXPECT_EQ(InputMethodLanguageOf(c.layout), c.language) << std::hex << c.layout;
}

// The language is settled first, then the open status, then the bits. None stays None even when
// open with the native bit set. A closed method gives English for Chinese but Latin for Japanese
// and Korean, and an open one without the native bit does the same. Katakana is told from Hiragana
// by its own bit, whatever the width.
TEST(InputModeTest, TheBitsDecideTheMode) {
    using L = InputMethodLanguage;
    using M = InputMode;
    const struct {
        L language;
        bool open;
        uint32_t conversion;
        M mode;
    } cases[] = {
        {L::Japanese, false, kNative | kFullShape, M::Latin},  // closed wins over the bits
        {L::Japanese, true, kNative | kFullShape, M::Hiragana},
        {L::Japanese, true, kNative | kKatakana | kFullShape, M::Katakana},
        {L::Japanese, true, kNative | kKatakana, M::Katakana},  // half-width katakana
        {L::Japanese, true, kFullShape, M::Latin},              // full-width Latin letters
        {L::Japanese, true, 0, M::Latin},
        {L::Japanese, true, kNative | 0x10 | 0x100, M::Hiragana},  // other bits are ignored
        {L::Chinese, true, kNative, M::Chinese},
        {L::Chinese, true, 0, M::English},  // Pinyin: always open, the native bit decides
        {L::Chinese, true, kFullShape, M::English},
        {L::Chinese, false, kNative, M::English},
        {L::Korean, true, kNative, M::Hangul},
        {L::Korean, true, kNative | kFullShape, M::Hangul},
        {L::Korean, true, 0, M::Latin},
        {L::Korean, false, kNative, M::Latin},
        {L::None, true, kNative, M::None},
    };
    // The enum is cast to int so that a failing row can be identified by its three inputs.
    for (const auto& c : cases)
        EXPECT_EQ(DecideInputMode(c.language, c.open, c.conversion), c.mode)
            << static_cast<int>(c.language) << " open " << c.open << " bits " << c.conversion;
}

// English and Latin are separate modes with different marks, though both mean that plain letters
// are typed. Wrapping in u16string compares the text by content, and None must give an empty
// string, not a placeholder.
TEST(InputModeTest, EachModeHasOneMark) {
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::Hiragana)), u"\u3042");
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::Katakana)), u"\u30AB");
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::Chinese)), u"\u4E2D");
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::English)), u"\u82F1");
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::Hangul)), u"\uD55C");
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::Latin)), u"A");
    EXPECT_EQ(std::u16string(InputModeMark(InputMode::None)), u"");
}

}  // namespace
