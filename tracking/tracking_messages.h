#pragma once
// The messages tracking posts to the main dialog (never sends them). They live with the tracking
// code so that it needs nothing from the application; the dialog takes them through
// app/messages.h.
#include <windows.h>

// 0x0C02 carried a console caret cell; console carets now come as facts (UM_CARET_FACT).
// A caret rectangle handed to the dialog for the caret as it stands, which it places the indicator
// next to. wParam: left and top, lParam: width and height, each a signed 16-bit field (low word
// first).
inline constexpr UINT UM_CARET_RECT = 0x0C03;
inline constexpr UINT UM_HIDE_INDICATOR = 0x0C04;
// wParam: the number of the console read whose result is ready (CConsoleReader::Take).
inline constexpr UINT UM_CONSOLE_READ = 0x0C05;
// A fact about a caret from a thread that asks other applications: wParam and lParam as
// PackCaretFact gives them (tracking/caret_fact.h).
inline constexpr UINT UM_CARET_FACT = 0x0C06;
// The mode of the focused window's input method: wParam and lParam as PackInputModeFact gives
// them (tracking/caret_fact.h).
inline constexpr UINT UM_INPUT_MODE = 0x0C07;
// The mouse pointer moved while the dialog follows it (CTrackingThread::FollowPointer). No
// parameters: the dialog reads where it is. One at a time: the next is posted only once the
// dialog has taken this one (CTrackingThread::PointerMoveTaken).
inline constexpr UINT UM_POINTER_MOVED = 0x0C08;
