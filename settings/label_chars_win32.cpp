#include <windows.h>

#include "settings/layout_look.h"

bool IsLabelCharacter(wchar_t ch) {
    WORD type = 0;
    // A lone surrogate half is no character of its own.
    if (ch >= 0xD800 && ch <= 0xDFFF) return false;
    return GetStringTypeW(CT_CTYPE1, &ch, 1, &type) && (type & (C1_ALPHA | C1_DIGIT)) != 0;
}
