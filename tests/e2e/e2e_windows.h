#pragma once
// Finding and talking to the windows of other processes on the test desktop.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace e2e {

// Generous: the machine is shared and Wine starts a process in tenths of a second.
inline constexpr DWORD kDeadlineMs = 20000;

// Polls `condition` every 20 ms until it holds or `timeoutMs` has passed; returns its last value.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDeadlineMs);

// Top-level windows with class `className` of process `processId` (0: any), on `desktop` (null:
// the driver's own desktop).
std::vector<HWND> TopLevelWindows(const wchar_t* className, DWORD processId = 0,
                                  HDESK desktop = nullptr);

// The only top-level window of `className` of the process, waiting for it to appear; the window
// `exclude` does not count (for waiting on a rebuilt window). Null after the deadline.
HWND WaitForWindow(const wchar_t* className, DWORD processId, HWND exclude = nullptr,
                   HDESK desktop = nullptr, DWORD timeoutMs = kDeadlineMs);

// The only hidden dialog window (class "#32770") of the process other than `exclude`, waiting for
// it; null after the deadline. A tray program's main window is such a dialog.
HWND WaitForHiddenDialog(DWORD processId, HWND exclude = nullptr, HDESK desktop = nullptr,
                         DWORD timeoutMs = kDeadlineMs);

// A visible popup menu window (class "#32768") of the process, or null.
HWND VisiblePopupMenu(DWORD processId, HDESK desktop = nullptr);
// The same, waiting for it; null after `timeoutMs`.
HWND WaitForPopupMenu(DWORD processId, DWORD timeoutMs = kDeadlineMs);

std::wstring ClassName(HWND window);

// The top-left corner of a window on the screen.
POINT TopLeft(HWND window);
// Whether the window is shown with its top-left corner at `at`, now.
bool IsShownAt(HWND window, POINT at);

// A point and a rectangle on the screen, for messages.
std::string Describe(POINT p);
std::string Describe(const RECT& rc);

// Whether a top-level window is shown (its WS_VISIBLE style). Unlike IsWindowVisible it also
// answers for a window on another desktop, whose desktop window Wine does not count as visible.
bool IsShown(HWND window);

// Messages registered by name, as every process registers them.
UINT TrayCallbackMessage();   // "{407d42d2-30a8-4e30-a329-18bec2e35a9d}"
UINT TaskbarCreatedMessage(); // "TaskbarCreated"

}  // namespace e2e
