/*
 * Each byte becomes the character of the same number and back, whatever code page is passed.
 */
#include "settings/code_page.h"

std::wstring AnsiToWide(const std::string& bytes, uint32_t /*codePage*/) {
    std::wstring wide;
    for (char c : bytes) {
        if (c == '\0') break;
        // Going through unsigned char prevents sign extension where char is signed: byte 0xE9
        // becomes U+00E9, not a huge value.
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    }
    return wide;
}

std::string WideToAnsi(const std::wstring& text, uint32_t /*codePage*/, char defaultChar,
                       bool* usedDefault) {
    std::string ansi;
    for (wchar_t ch : text) {
        if (ch == L'\0') break;
        if (static_cast<uint32_t>(ch) <= 0xFF) {
            ansi += static_cast<char>(ch);
        } else {
            ansi += defaultChar != 0 ? defaultChar : '?';
            if (usedDefault) *usedDefault = true;
        }
    }
    return ansi;
}
