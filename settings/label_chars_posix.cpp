#include <locale.h>
#include <wctype.h>

#include "settings/layout_look.h"

namespace {

// The C library knows the letters of every script only in a UTF-8 locale; the process's own
// locale stays untouched.
locale_t Utf8Locale() {
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    return locale;
}

}  // namespace

bool IsLabelCharacter(wchar_t ch) {
    if (ch >= 0xD800 && ch <= 0xDFFF) return false;
    if (const locale_t locale = Utf8Locale()) return iswalnum_l(static_cast<wint_t>(ch), locale) != 0;
    return (ch >= L'0' && ch <= L'9') || (ch >= L'A' && ch <= L'Z') || (ch >= L'a' && ch <= L'z');
}
