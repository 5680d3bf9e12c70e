/*
 * Converts settings values to text and back; text that does not parse yields 0 or false instead of
 * an error.
 */
#include "settings/value_text.h"

#include <climits>

std::wstring IntToText(int32_t value) { return std::to_wstring(value); }

int32_t TextToInt(const std::wstring& text) {
    size_t i = 0;
    // The white space the C runtime's iswspace knows in the C locale.
    while (i < text.size() && (text[i] == L' ' || (text[i] >= L'\t' && text[i] <= L'\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        magnitude = magnitude * 10 + (text[i] - L'0');
        // Clamping at 2147483648 after each digit keeps the 64-bit value from overflowing on long
        // input, yet leaves room for INT32_MIN: "-2147483648" and "-99999999999" both give it.
        if (magnitude > int64_t{INT32_MAX} + 1) magnitude = int64_t{INT32_MAX} + 1;
    }
    if (negative) return static_cast<int32_t>(-magnitude);
    return magnitude > INT32_MAX ? INT32_MAX : static_cast<int32_t>(magnitude);
}

const wchar_t* BoolToText(bool value) { return value ? L"TRUE" : L"FALSE"; }

bool TextToBool(const std::wstring& text) { return text == L"TRUE"; }
