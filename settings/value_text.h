#pragma once
// How settings values are written as text: integers as signed decimal, booleans as "TRUE" or
// "FALSE". Reading is lenient in the way of the C runtime's wcstol, but saturating.
#include <cstdint>
#include <string>

std::wstring IntToText(int32_t value);
// Skips leading white space, takes an optional sign and the decimal digits that follow; text
// without digits gives 0, values beyond 32 bits saturate.
int32_t TextToInt(const std::wstring& text);
const wchar_t* BoolToText(bool value);
// Only the exact text "TRUE" is true.
bool TextToBool(const std::wstring& text);
