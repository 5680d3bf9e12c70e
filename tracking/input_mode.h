#pragma once
// The mode of a Japanese, Chinese or Korean input method: native input or Latin letters, which
// its users switch far more often than the keyboard layout. Read from the input method's open
// status and conversion mode bits; decided here without <windows.h>.
#include <cstdint>

enum class InputMethodLanguage : uint8_t { None, Japanese, Chinese, Korean };

enum class InputMode : uint8_t {
    None,       // no input method of these languages, or it did not answer: the layout shows
    Latin,      // Japanese or Korean input of Latin letters: "A"
    Hiragana,   // Japanese: "あ"
    Katakana,   // Japanese: "カ"
    Chinese,    // Chinese native input: "中"
    English,    // Chinese input of Latin letters: "英"
    Hangul,     // Korean: "한"
};

// The conversion mode bits (IME_CMODE_*).
namespace ime_bits {
inline constexpr uint32_t kNative = 0x0001;
inline constexpr uint32_t kKatakana = 0x0002;
inline constexpr uint32_t kFullShape = 0x0008;
}  // namespace ime_bits

// The input-method language of a keyboard layout value (HKL), by the language of its low word:
// Windows' own Japanese, Chinese and Korean input methods are text services over the language's
// layout, so neither the high word nor whether the system calls it an IME decides.
InputMethodLanguage InputMethodLanguageOf(uint64_t layout);

// The mode an input method of `language` is in: closed means Latin letters; open, its native bit
// decides (Microsoft's Pinyin on Windows 11 always reports open), and for Japanese its katakana
// bit picks the script. Full or half shape does not change the mark.
InputMode DecideInputMode(InputMethodLanguage language, bool open, uint32_t conversion);

// The mark shown for `mode` (UTF-16, one character); empty for None.
const char16_t* InputModeMark(InputMode mode);
