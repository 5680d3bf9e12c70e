#pragma once
// Where the mouse pointer's picture is on the screen now, for the indicator shown by the pointer.
#include <windows.h>

#include <optional>

#include "tracking/pointer_box.h"

struct PointerPlace {
    RECT picture{};  // the pointer's whole picture, at least the system's pointer size
    POINT at{};      // the pointer itself: its monitor is the one the indicator stays on
};

class CPointerPicture {
public:
    // Null when the system gives no pointer position (a secure desktop in front). A hidden
    // pointer (while the user types, on some systems) still has its place.
    std::optional<PointerPlace> Now();

private:
    // The shape of the cursor shown last: asked of the system only when the cursor changes.
    HCURSOR m_hCursor = nullptr;
    PointerShape m_shape;
};
