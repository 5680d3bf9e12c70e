/*
 * Turns a layout value into a language, the language and status bits into a mode, and the mode
 * into its mark.
 */
#include "tracking/input_mode.h"

InputMethodLanguage InputMethodLanguageOf(uint64_t layout) {
    // The primary language: the low ten bits of the language id.
    switch (layout & 0x3FF) {
    // 0x0411 & 0x3FF gives 0x11; 0x0404 and 0x0804 both give 0x04, so the regional variants of
    // Chinese share one case.
    case 0x11: return InputMethodLanguage::Japanese;
    case 0x04: return InputMethodLanguage::Chinese;
    case 0x12: return InputMethodLanguage::Korean;
    default: return InputMethodLanguage::None;
    }
}

InputMode DecideInputMode(InputMethodLanguage language, bool open, uint32_t conversion) {
    const bool native = open && (conversion & ime_bits::kNative) != 0;
    switch (language) {
    case InputMethodLanguage::Japanese:
        if (!native) return InputMode::Latin;
        // Conversion 0x0003 gives Katakana and 0x0001 Hiragana; 0x0002 without the native bit has
        // already returned Latin.
        return (conversion & ime_bits::kKatakana) ? InputMode::Katakana : InputMode::Hiragana;
    case InputMethodLanguage::Chinese: return native ? InputMode::Chinese : InputMode::English;
    case InputMethodLanguage::Korean: return native ? InputMode::Hangul : InputMode::Latin;
    case InputMethodLanguage::None: break;
    }
    return InputMode::None;
}

const char16_t* InputModeMark(InputMode mode) {
    switch (mode) {
    case InputMode::Latin: return u"A";
    case InputMode::Hiragana: return u"\u3042";
    case InputMode::Katakana: return u"\u30AB";
    case InputMode::Chinese: return u"\u4E2D";
    case InputMode::English: return u"\u82F1";
    case InputMode::Hangul: return u"\uD55C";
    case InputMode::None: break;
    }
    // An empty string rather than null, so the result can be read without a check.
    return u"";
}
