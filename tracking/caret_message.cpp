/*
 * Squeezes a caret rectangle into 16-bit fields, and restores the signs when reading a rectangle
 * or console cell back.
 */
#include "tracking/caret_message.h"

namespace {

uint32_t Low16(int32_t value) { return static_cast<uint32_t>(value) & 0xFFFFu; }

int16_t Field(uintptr_t bits, unsigned shift) {
    return static_cast<int16_t>(static_cast<uint16_t>((bits >> shift) & 0xFFFFu));
}

}  // namespace

CaretRectParams PackCaretRect(int32_t left, int32_t top, int32_t width, int32_t height) {
    // Top -8 and left 10 give 0xFFF8000A; the mask in Low16 keeps a negative left from overwriting
    // top.
    return {static_cast<uintptr_t>(Low16(top) << 16 | Low16(left)),
            static_cast<intptr_t>(Low16(height) << 16 | Low16(width))};
}

ScreenRect UnpackCaretRect(uintptr_t wParam, intptr_t lParam) {
    const int32_t left = Field(wParam, 0);
    const int32_t top = Field(wParam, 16);
    const int32_t width = Field(static_cast<uintptr_t>(lParam), 0);
    const int32_t height = Field(static_cast<uintptr_t>(lParam), 16);
    return {left, top, left + width, top + height};
}

ConsoleCell ConsoleCellFromChildId(int32_t childId) {
    // Child id 0x0005000A is column 10, row 5.
    const auto bits = static_cast<uintptr_t>(static_cast<uint32_t>(childId));
    return {Field(bits, 0), Field(bits, 16)};
}
