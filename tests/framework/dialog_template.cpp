#include "tests/framework/dialog_template.h"

#include <cstring>

DialogTemplate::DialogTemplate(DWORD style, DWORD exStyle) : m_words(8, 0) {
    // style, extended style, 0 controls, x 0, y 0, 100 by 50 units, no menu, default class,
    // empty title.
    const WORD words[] = {LOWORD(style), HIWORD(style), LOWORD(exStyle), HIWORD(exStyle), 0, 0, 0,
                          100, 50, 0, 0, 0};
    std::memcpy(m_words.data(), words, sizeof(words));
}
