#pragma once
// The values of the settings that say where the indicator shows and for how long, in plain C++
// for the code that needs no window.
#include <cstdint>

// Where the indicator shows (m_nShowAt).
inline constexpr int32_t kShowAtCaret = 0;             // beside the text cursor
inline constexpr int32_t kShowAtCaretElsePointer = 1;  // there, else by the mouse pointer
inline constexpr int32_t kShowAtPointer = 2;           // by the mouse pointer always

// The longest time the indicator may be shown for after a change (m_nShowForMs); 0 is always.
inline constexpr int32_t kLongestShowForMs = 60000;
