#pragma once
// The caret of programs that report their text cursor only through UI Automation (Windows
// Terminal, Qt 5.11 and later, XAML and WinUI). One client per thread, made on first use on the
// thread that asks, never on the main thread: every call of the client may wait on another
// application.
#include <windows.h>

#include "tracking/caret_answer.h"
#include "tracking/caret_object.h"

struct IUIAutomation;

// How long the client waits to connect to an application and for each of its calls; the
// system's defaults are 2 s and 20 s.
inline constexpr DWORD kUiaConnectionTimeoutMs = kCaretAnswerDeadlineMs;
inline constexpr DWORD kUiaTransactionTimeoutMs = kCaretAnswerDeadlineMs;

class CUiaCaretClient {
public:
    CUiaCaretClient() = default;
    ~CUiaCaretClient();
    CUiaCaretClient(const CUiaCaretClient&) = delete;
    CUiaCaretClient& operator=(const CUiaCaretClient&) = delete;

    // Where the focused element of `window`'s process has its caret: its text pattern's caret
    // range (TextPattern2), else its first selected range (TextPattern), in physical screen
    // pixels. A range without a rectangle (at the end of a line, on an empty line) is widened by
    // one character: the caret is at that character's left edge, or, at the end of the text,
    // at the right edge of the character before it. The element must belong to the process of
    // `window`; a window the system counts as hung is not asked. Every call runs under a
    // CCallDeadline of `deadlineMs`, and every element is released before this returns.
    CaretAnswer Ask(HWND window, DWORD deadlineMs = kCaretAnswerDeadlineMs);

    // The client, made on the first call (CUIAutomation8 where the system has it, else
    // CUIAutomation) with short time-outs; null when the system has none, which is not asked
    // again.
    IUIAutomation* Client();

private:
    IUIAutomation* m_pClient = nullptr;
    bool m_bTried = false;
};
