/*
 * Both directions call the system converter twice: first without a buffer to learn the size, then
 * to fill a string of that size. The length -1 converts up to and including the terminating null,
 * so the size counts it and the last resize cuts it off.
 */
#include "settings/code_page.h"

#include <windows.h>

std::wstring AnsiToWide(const std::string& bytes, uint32_t codePage) {
    const char* text = bytes.c_str();  // converted up to its first null, like a C string
    // For "ab" this gives 3 units, and the result ends up 2 long.
    int units = MultiByteToWideChar(codePage, 0, text, -1, nullptr, 0);
    if (units <= 0) return {};
    std::wstring wide(static_cast<size_t>(units), L'\0');
    if (MultiByteToWideChar(codePage, 0, text, -1, wide.data(), units) <= 0) return {};
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

std::string WideToAnsi(const std::wstring& text, uint32_t codePage, char defaultChar,
                       bool* usedDefault) {
    const char* replacement = defaultChar != 0 ? &defaultChar : nullptr;
    BOOL replaced = FALSE;
    int bytes = WideCharToMultiByte(codePage, 0, text.c_str(), -1, nullptr, 0, replacement,
                                    &replaced);
    if (bytes <= 0) return {};
    std::string ansi(static_cast<size_t>(bytes), '\0');
    replaced = FALSE;
    if (WideCharToMultiByte(codePage, 0, text.c_str(), -1, ansi.data(), bytes, replacement,
                            &replaced) <= 0)
        return {};
    if (replaced && usedDefault) *usedDefault = true;
    ansi.resize(strlen(ansi.c_str()));
    return ansi;
}
