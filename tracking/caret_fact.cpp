/*
 * Packs caret and input mode facts into two message parameters and takes them apart again, so a
 * posted message owns no memory. Both directions must agree on each shift and mask. The kind
 * decides how lParam is read, so unpacking restores it before the payload.
 */
#include "tracking/caret_fact.h"

namespace {

// Going through uint16_t keeps a negative value in its own field: -8 becomes 0xFFF8, where
// widening directly would set the bits above and spoil the neighbours.
uint64_t Low16(int32_t value) { return static_cast<uint64_t>(static_cast<uint16_t>(value)); }

int16_t Field(uint64_t bits, unsigned shift) {
    return static_cast<int16_t>(static_cast<uint16_t>(bits >> shift));
}

}  // namespace

CaretFactParams PackCaretFact(const CaretFact& fact) {
    CaretFactParams params;
    // Without the mask, generation 0x1000001 would spill into the kind at bit 56; masked, it
    // travels as 1.
    params.wParam = static_cast<uint64_t>(static_cast<uint32_t>(fact.window)) |
                    static_cast<uint64_t>(fact.generation & kCaretFactGenerationMask) << 32 |
                    static_cast<uint64_t>(static_cast<uint8_t>(fact.kind) & 0xF) << 56 |
                    static_cast<uint64_t>(static_cast<uint8_t>(fact.route) & 0xF) << 60;
    uint64_t bits = 0;
    switch (fact.kind) {
    // The size travels instead of the right and bottom edges: left -1920 and right -1918 give
    // -1920 and 2. A value beyond signed 16 bits comes back wrapped.
    case CaretFactKind::Found:
        bits = Low16(fact.rect.left) | Low16(fact.rect.top) << 16 |
               Low16(fact.rect.right - fact.rect.left) << 32 |
               Low16(fact.rect.bottom - fact.rect.top) << 48;
        break;
    case CaretFactKind::ConsoleCaret:
        bits = Low16(fact.cell.column) | Low16(fact.cell.row) << 16;
        break;
    case CaretFactKind::Moved: bits = static_cast<uint32_t>(fact.child); break;
    default: break;
    }
    params.lParam = static_cast<int64_t>(bits);
    return params;
}

CaretFact UnpackCaretFact(uint64_t wParam, int64_t lParam) {
    CaretFact fact;
    // The int32_t step copies bit 31 upward on 64-bit Windows, so 0x80000010 becomes
    // 0xFFFFFFFF80000010 and equals the real handle.
    fact.window = static_cast<WindowId>(static_cast<intptr_t>(static_cast<int32_t>(wParam & 0xFFFFFFFFu)));
    fact.generation = static_cast<uint32_t>(wParam >> 32) & kCaretFactGenerationMask;
    fact.kind = static_cast<CaretFactKind>((wParam >> 56) & 0xF);
    fact.route = static_cast<CaretRoute>((wParam >> 60) & 0xF);
    const auto bits = static_cast<uint64_t>(lParam);
    switch (fact.kind) {
    case CaretFactKind::Found: {
        const int32_t left = Field(bits, 0);
        const int32_t top = Field(bits, 16);
        fact.rect = {left, top, left + Field(bits, 32), top + Field(bits, 48)};
        break;
    }
    case CaretFactKind::ConsoleCaret: fact.cell = {Field(bits, 0), Field(bits, 16)}; break;
    case CaretFactKind::Moved: fact.child = static_cast<int32_t>(static_cast<uint32_t>(bits)); break;
    default: break;
    }
    return fact;
}

CaretFactParams PackInputModeFact(const InputModeFact& fact) {
    CaretFactParams params;
    params.wParam = static_cast<uint64_t>(static_cast<uint32_t>(fact.window)) |
                    static_cast<uint64_t>(fact.generation & kCaretFactGenerationMask) << 32;
    params.lParam = static_cast<int64_t>(static_cast<uint8_t>(fact.mode));
    return params;
}

InputModeFact UnpackInputModeFact(uint64_t wParam, int64_t lParam) {
    InputModeFact fact;
    fact.window = static_cast<WindowId>(static_cast<intptr_t>(static_cast<int32_t>(wParam & 0xFFFFFFFFu)));
    fact.generation = static_cast<uint32_t>(wParam >> 32) & kCaretFactGenerationMask;
    const auto mode = static_cast<uint8_t>(lParam);
    // Only the low byte counts, and one above Hangul's value is read as None.
    fact.mode = mode <= static_cast<uint8_t>(InputMode::Hangul) ? static_cast<InputMode>(mode) : InputMode::None;
    return fact;
}
