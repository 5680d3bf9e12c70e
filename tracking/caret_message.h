#pragma once
// How a caret travels in the main dialog's posted messages: a rectangle as four signed 16-bit
// fields (screens left of or above the primary one have negative coordinates), and a console
// cursor cell as the column and row packed into a window event's child id.
#include <cstdint>

#include "tracking/screen_rect.h"

struct CaretRectParams {
    uintptr_t wParam = 0;  // bits 0-15 left, 16-31 top
    intptr_t lParam = 0;   // bits 0-15 width, 16-31 height
};

CaretRectParams PackCaretRect(int32_t left, int32_t top, int32_t width, int32_t height);
// Left, top, left + width, top + height, each field sign-extended.
ScreenRect UnpackCaretRect(uintptr_t wParam, intptr_t lParam);

struct ConsoleCell {
    int16_t column = 0;
    int16_t row = 0;
    bool operator==(const ConsoleCell&) const = default;
};

// The console caret event carries the column in the low and the row in the high 16 bits of its
// child id.
ConsoleCell ConsoleCellFromChildId(int32_t childId);
