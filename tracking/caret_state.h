#pragma once
// Whether a caret is reported and in which window, under the caret lock. The tracking tick, the
// window-event callback and the hide request all read or write the pair together.
#include <windows.h>

#include "framework/critical_section.h"

class CCaretState {
public:
    CCaretState() = default;
    CCaretState(const CCaretState&) = delete;
    CCaretState& operator=(const CCaretState&) = delete;

    void SetCaretState(BOOL shown, HWND window);
    BOOL IsCaretShown();
    HWND CaretWindow();
    // While another thread asks an application where a newly shown caret is, the hide request
    // of a loss just before (focus moving between two fields) must wait for the answer: a
    // caret is shown or on its way. The asking side signals the caret event again when no caret
    // came of it.
    void SetCaretAwaited(bool awaited);
    BOOL IsCaretShownOrAwaited();

    // The tick's check on an ordinary foreground window: when the window of the latest caret is
    // neither `foreground` nor inside it, the caret counts as lost in `foreground` and
    // `caretEvent` is signalled (the watcher thread hides the indicator soon after unless a
    // caret shows up). True when it was lost.
    bool CheckCaretLoss(HWND foreground, HANDLE caretEvent);

    CCriticalSection m_cs;  // initialised and deleted by the owner at fixed points
    BOOL m_bCaretShown = FALSE;
    HWND m_hCaretWnd = nullptr;
    bool m_bCaretAwaited = false;

private:
    // Every change of the pair counts here. The tick remembers the count at which the caret
    // window was last found inside which foreground window: asking again on every tick would
    // walk the window tree of another process for an answer that stays while the caret does.
    unsigned m_uChanges = 0;
    unsigned m_uInsideCheckedAt = 0;
    HWND m_hwndInsideOf = nullptr;
};
