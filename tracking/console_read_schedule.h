#pragma once
// When the tick reads the console in front again. A read attaches to the console and asks the
// process that hosts it, and most ticks would find nothing changed: the cursor moves with a
// console caret event, the layout and the window with the user's input. Between changes the
// tick places the indicator where the latest read found the cursor; a read now and then catches
// a change that comes any other way.
#include <cstdint>

#include "tracking/screen_rect.h"

class ConsoleReadSchedule {
public:
    // What the tick sees of the console window in front without asking the console.
    struct Sight {
        uintptr_t window = 0;
        uint32_t now = 0;        // tick count, milliseconds
        uint32_t lastInput = 0;  // tick count of the user's latest input
        ScreenRect client;       // the window's client area on the screen
    };

    // Whether this tick reads; if so, the schedule counts from this tick.
    bool Due(const Sight& sight);
    // A console caret event came in: the cursor moved.
    void Changed() { m_bChanged = true; }

    // A layout switch takes effect in the console a little after the keys that asked for it.
    static constexpr uint32_t kSettleMs = 1000;
    // Ticks without a sign of change after which the console is read all the same.
    static constexpr int kQuietTicks = 10;

private:
    bool m_bRead = false;
    bool m_bChanged = false;
    uintptr_t m_window = 0;
    uint32_t m_lastInput = 0;
    ScreenRect m_client;
    int m_quietTicks = 0;
};
