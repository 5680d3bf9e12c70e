#pragma once
// Which ways of finding a caret may be used for a window, from the integrity levels of its
// process and of this one. The system's user-interface privilege isolation refuses a process
// what it would send into a process of higher integrity: WM_GETOBJECT (and with it the caret
// object and UI Automation) and the console attach. The system caret is read from the system
// itself and works across integrity levels.
#include <cstdint>
#include <optional>

// An integrity level as the last part of a token's mandatory label; a higher value is a higher
// level, and the system compares them as numbers.
using IntegrityLevel = uint32_t;

namespace integrity {
inline constexpr IntegrityLevel kUntrusted = 0x0000;
inline constexpr IntegrityLevel kLow = 0x1000;
inline constexpr IntegrityLevel kMedium = 0x2000;
inline constexpr IntegrityLevel kMediumPlus = 0x2100;
inline constexpr IntegrityLevel kHigh = 0x3000;  // a program run as administrator
inline constexpr IntegrityLevel kSystem = 0x4000;
}  // namespace integrity

struct CaretRoutes {
    bool systemCaret = true;
    bool caretObject = true;
    bool consoleAttach = true;
    bool uiAutomation = true;
    bool operator==(const CaretRoutes&) const = default;
};

// The routes for a window of a process at `theirs`, asked from a process at `ours`. A level
// that could not be read (either) leaves every route open, as it was before levels were asked:
// a window whose level is unknown is not known to be higher, and the system refuses a
// question into a higher process at once rather than letting it wait.
CaretRoutes RoutesAcross(std::optional<IntegrityLevel> theirs, std::optional<IntegrityLevel> ours);
