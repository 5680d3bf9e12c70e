#pragma once
// Conversions between bytes in an ANSI code page and UTF-16 text. Code page 0 is the system's
// ANSI code page. The text is taken up to its first null; text that cannot be converted gives an
// empty result. Native builds have no code pages and treat the bytes as ISO 8859-1.
#include <cstdint>
#include <string>

std::wstring AnsiToWide(const std::string& bytes, uint32_t codePage);
// `defaultChar` 0 means the system's replacement character; `usedDefault` is set to true when a
// character had to be replaced (and left alone otherwise).
std::string WideToAnsi(const std::wstring& text, uint32_t codePage, char defaultChar,
                       bool* usedDefault);
