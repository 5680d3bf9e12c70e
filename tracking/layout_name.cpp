#include "tracking/layout_name.h"

namespace {

bool IsSpace(wchar_t ch) {
    return ch == L' ' || ch == L'\t' || ch == L'\n' || ch == L'\r' || ch == L'\v' || ch == L'\f';
}

int HexDigit(wchar_t ch) {
    if (ch >= L'0' && ch <= L'9') return ch - L'0';
    if (ch >= L'a' && ch <= L'f') return ch - L'a' + 10;
    if (ch >= L'A' && ch <= L'F') return ch - L'A' + 10;
    return -1;
}

}  // namespace

uintptr_t ParseLayoutName(std::wstring_view name) {
    size_t i = 0;
    while (i < name.size() && IsSpace(name[i])) ++i;
    // Layout names have eight digits; longer runs keep their low digits, as a 32-bit layout
    // identifier would.
    uint32_t value = 0;
    for (; i < name.size(); ++i) {
        const int digit = HexDigit(name[i]);
        if (digit < 0) break;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return value;
}

std::optional<std::wstring> LayoutNameOfId(uint32_t id) {
    static constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
    const uint32_t word = id >> 16;
    if ((word & 0xF000) == 0xF000) return std::nullopt;
    const uint32_t name = (word & 0xF000) == 0xE000 ? id : word == 0 ? id & 0xFFFF : word;
    std::wstring text;
    for (int shift = 28; shift >= 0; shift -= 4) text += kDigits[(name >> shift) & 0xF];
    return text;
}

bool IsConsoleWindowClass(std::wstring_view className) {
    return className == L"ConsoleWindowClass";
}
