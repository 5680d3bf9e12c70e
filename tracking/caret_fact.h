#pragma once
// What the threads that ask other applications tell the main dialog about carets. A fact is
// posted, never sent, and carries the generation of the thread that found it: the main dialog
// drops the facts of a thread it has let go of.
//
// In a posted message (UM_CARET_FACT): wParam bits 0-31 the window (window handles are 32-bit
// values, sign-extended on 64-bit Windows), 32-55 the generation, 56-59 the kind, 60-63 the route;
// lParam the rectangle as four signed 16-bit fields (left, top, width, height), the console
// cell (column, row) or, for a move, the event's child id.
#include <cstdint>

#include "tracking/caret_message.h"
#include "tracking/input_mode.h"
#include "tracking/screen_rect.h"

using WindowId = uintptr_t;

enum class CaretFactKind : uint8_t {
    Asking,        // the thread asks the window's caret object where it is
    Found,         // the caret of the window is at `rect`, by `route`
    Unanswered,    // asking the window ended without a caret: a failure, no height, a deadline
    Gone,          // the window's caret was destroyed
    Moved,         // a caret shown or moved in the window, heard while a question was running
    ConsoleCaret,  // a console's cursor moved to `cell`
};

enum class CaretRoute : uint8_t {
    SystemCaret,  // the system's own caret of the window's thread: no question to the application
    CaretObject,  // the caret's accessible object, asked across processes
    UiAutomation, // the text pattern of the focused element, through the UI Automation client
};

struct CaretFact {
    CaretFactKind kind = CaretFactKind::Asking;
    CaretRoute route = CaretRoute::CaretObject;
    uint32_t generation = 0;  // 24 bits travel
    WindowId window = 0;
    ScreenRect rect;          // Found
    ConsoleCell cell;         // ConsoleCaret
    int32_t child = 0;        // Moved: the event's child id, for asking again
    bool operator==(const CaretFact&) const = default;
};

inline constexpr uint32_t kCaretFactGenerationMask = 0xFFFFFF;

struct CaretFactParams {
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

CaretFactParams PackCaretFact(const CaretFact& fact);
// The fact as packed; the window sign-extended from its 32 bits.
CaretFact UnpackCaretFact(uint64_t wParam, int64_t lParam);

// The mode an input method of the focused window was found in, told the same way (UM_INPUT_MODE):
// wParam bits 0-31 the window, 32-55 the generation; lParam the mode.
struct InputModeFact {
    uint32_t generation = 0;
    WindowId window = 0;
    InputMode mode = InputMode::None;
    bool operator==(const InputModeFact&) const = default;
};
CaretFactParams PackInputModeFact(const InputModeFact& fact);
InputModeFact UnpackInputModeFact(uint64_t wParam, int64_t lParam);
