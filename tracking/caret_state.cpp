/*
 * Keeps the caret pair and its change count under one lock, which each method takes for itself.
 * CheckCaretLoss copies the window and count out, compares windows without holding the lock, and
 * takes it again only to store the outcome, through SetCaretState on a loss.
 */
#include "tracking/caret_state.h"

void CCaretState::SetCaretState(BOOL shown, HWND window) {
    CCriticalSectionLock lock(m_cs);
    m_bCaretShown = shown;
    m_hCaretWnd = window;
    ++m_uChanges;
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
    HWND caretWindow = nullptr;
    unsigned changes = 0;
    {
        CCriticalSectionLock lock(m_cs);
        caretWindow = m_hCaretWnd;
        changes = m_uChanges;
        if (caretWindow && m_hwndInsideOf == foreground && m_uInsideCheckedAt == changes) return false;
    }
    // Focus that moved to another field of the same window is not a loss.
    if (caretWindow == foreground) return false;
    if (IsChild(foreground, caretWindow)) {
        // The count stored is the one read together with the window: if another thread changed the
        // caret during IsChild, the counts differ and the next tick asks again.
        CCriticalSectionLock lock(m_cs);
        m_hwndInsideOf = foreground;
        m_uInsideCheckedAt = changes;
        return false;
    }
    SetCaretState(FALSE, foreground);
    if (caretEvent) SetEvent(caretEvent);
    return true;
}
