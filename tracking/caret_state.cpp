#include "tracking/caret_state.h"

void CCaretState::SetCaretState(BOOL shown, HWND window) {
    CCriticalSectionLock lock(m_cs);
    m_bCaretShown = shown;
    m_hCaretWnd = window;
}

BOOL CCaretState::IsCaretShown() {
    CCriticalSectionLock lock(m_cs);
    return m_bCaretShown;
}

HWND CCaretState::CaretWindow() {
    CCriticalSectionLock lock(m_cs);
    return m_hCaretWnd;
}

void CCaretState::SetCaretAwaited(bool awaited) {
    CCriticalSectionLock lock(m_cs);
    m_bCaretAwaited = awaited;
}

BOOL CCaretState::IsCaretShownOrAwaited() {
    CCriticalSectionLock lock(m_cs);
    return m_bCaretShown || m_bCaretAwaited;
}

bool CCaretState::CheckCaretLoss(HWND foreground, HANDLE caretEvent) {
    const HWND caretWindow = CaretWindow();
    // Focus that moved to another field of the same window is not a loss.
    if (caretWindow == foreground || IsChild(foreground, caretWindow)) return false;
    SetCaretState(FALSE, foreground);
    if (caretEvent) SetEvent(caretEvent);
    return true;
}
