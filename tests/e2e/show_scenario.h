#pragma once
// What the tests of where and when the indicator shows share: the real program on stored values,
// fixture editors in front of it, the pointer moved through the X server with the fixture
// raising the move's event as Windows does, and the indicator's place and opacity as the screen
// shows them.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "tests/e2e/e2e_host_input.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"

namespace e2e {

// The side of the indicator in the large view at 96 DPI: the whole window.
inline constexpr int kIndicatorSide = 24;

class ShowScenario : public ProgramScenario {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program on these stored values over the defaults of these tests: not the first start,
    // right below the caret (or the pointer's picture), the large acronym view.
    void StartProgram(const std::map<std::wstring, std::wstring>& stored);

    // Starts the fixture editor of `slot` at `x`, `y` (`more`: its further arguments) and waits
    // until it is in front; its top-level window, or null.
    HWND StartCaretWindow(int x, int y, size_t slot, const std::wstring& more = L"");
    // Brings a fixture window to the front; false when it does not get there.
    static bool BringToFront(HWND window);

    // Shows or moves a 1 by 16 caret in the window's text field; the caret on the screen.
    static RECT ShowCaret(HWND window, int x, int y);

    // Moves the pointer to `to` and has the fixture `window` raise the move's event.
    static bool MovePointerAndTell(HWND window, POINT to);

    // Waits until the indicator is shown beside the pointer's picture (BesidePointer). The
    // program reads the picture when it handles the event, and the window under the pointer may
    // set its own picture a little after the move: the event is raised again, through `window`,
    // whenever the picture changed since the last one.
    bool ShownBesidePointer(HWND window, std::string* why, DWORD timeoutMs = kDeadlineMs);

    // Whether the indicator is shown beside the pointer's picture `pointer` as a caret rectangle
    // of that box would have it for position 2 (right, below): exactly at its bottom-right
    // corner where that leaves the indicator inside the work area; elsewhere inside the work
    // area, clear of the box, at one of the box's sides or pushed against the area's edge on
    // each axis. `why` says what is wrong.
    bool BesidePointer(const PointerPicture& pointer, std::string* why) const;

    // Whether the indicator stays where it is, shown or hidden, over `ms` (a few ticks of
    // 300 ms by default).
    bool StaysPut(DWORD ms = 1200) const;
    bool StaysHidden(DWORD ms = 1200) const;

    // The indicator's place and state, for messages.
    std::string Where() const;

    std::optional<ChildProcess> m_fixtures[2];
    HWND m_foregroundBefore = nullptr;
};

}  // namespace e2e
