#pragma once
// Driving the dialogs of another process the way a user would: finding them by owner, reading
// their controls and clicking them. Clicks are posted, never sent: a button may open a modal
// dialog (the colour choice), and a sent click would wait inside it for as long as it is open.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/support/icon_picture.h"

namespace e2e {

// Shown top-level dialog windows (class "#32770") of the process whose owner is `owner`
// (null: whatever their owner).
std::vector<HWND> ShownDialogs(DWORD processId, HWND owner = nullptr);
// The only shown dialog of the process owned by `owner` other than `exclude`, waiting for it;
// null after the deadline.
HWND WaitForShownDialog(DWORD processId, HWND owner, HWND exclude = nullptr);

// The text of a window of another process, asked from its own thread (WM_GETTEXT); nothing
// when the window does not answer.
std::optional<std::wstring> WindowText(HWND window);
std::optional<std::wstring> ItemText(HWND dialog, int id);

// The item texts of a combo box of another process; nothing when it does not answer.
std::optional<std::vector<std::wstring>> ComboItems(HWND combo);

bool IsChecked(HWND dialog, int id);
bool IsItemEnabled(HWND dialog, int id);
bool IsItemShown(HWND dialog, int id);

// Posts a click (BM_CLICK) to a button of the dialog.
bool Click(HWND dialog, int id);
// Clicks a radio button or check box and waits until it shows `checked`.
bool ClickTo(HWND dialog, int id, bool checked);

// Returns once every message posted to the dialog's thread before the call has been handled:
// posts a check-state change to the check box `id` (no notification reaches the dialog), waits
// for it and puts the box back. False when the thread does not get there before the deadline.
bool DrainPostedMessages(HWND dialog, int id);

RECT ScreenRect(HWND window);

// The pixels the screen shows in `rc` (tests/render/screen_picture.h).
testing_support::Picture ScreenPixels(const RECT& rc);
// The pixels of a top-level window of another process as its own drawable holds them (under
// Wine this reads layered windows reliably, which a screenshot does not; a child window of
// another process reads as nothing).
testing_support::Picture WindowPixels(HWND window);
// How many pixels of the picture are within `tolerance` of `colour` in every channel.
int CountNear(const testing_support::Picture& picture, COLORREF colour, int tolerance);

}  // namespace e2e
