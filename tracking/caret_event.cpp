#include "tracking/caret_event.h"

#include "tracking/tracking_messages.h"
#include "tracking/caret_message.h"

#include <utility>

CCaretAccessible::CCaretAccessible() { VariantInit(&m_varChild); }

CCaretAccessible::~CCaretAccessible() { Release(); }

void CCaretAccessible::Release() {
    if (m_spAccessible) m_spAccessible->Release();
    m_spAccessible = nullptr;
    VariantClear(&m_varChild);
}

bool CCaretAccessible::Acquire(HWND window, LONG idObject, LONG idChild) {
    Release();
    const HRESULT hr = AccessibleObjectFromEvent(window, static_cast<DWORD>(idObject),
                                                 static_cast<DWORD>(idChild), &m_spAccessible,
                                                 &m_varChild);
    if (hr != S_OK || !m_spAccessible) {
        Release();
        return false;
    }
    return true;
}

void CCaretAccessible::Locate() {
    if (!m_spAccessible) return;
    // Our own reference for the length of the call: the dialog's teardown may release the held
    // one while the call waits.
    IAccessible* accessible = m_spAccessible;
    accessible->AddRef();
    VARIANT child;
    VariantInit(&child);
    VariantCopy(&child, &m_varChild);
    LONG left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(accessible->accLocation(&left, &top, &width, &height, child))) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }
    VariantClear(&child);
    accessible->Release();
}

void CCaretAccessible::DropPendingMove() {
    if (!m_bQuerying) return;
    m_bOutdated = true;
    // A move kept for after the query is older than this event: run afterwards, it would report
    // a caret that is gone (or a window the console's caret has replaced).
    m_pending.reset();
}

namespace {

bool InForeground(HWND window) {
    if (!IsWindow(window)) return false;
    const HWND foreground = GetForegroundWindow();
    return window == foreground || IsChild(foreground, window);
}

// Asks the caret object of a show or move event where it is and reports it to the dialog,
// unless the answer is out of date by the time it comes or the dialog has gone meanwhile.
void QueryAndReport(CCaretAccessible& caret, const CaretEventTarget& target,
                    const CCaretAccessible::Event& e) {
    caret.m_bOutdated = false;
    const bool found = caret.Acquire(e.window, e.idObject, e.idChild);
    if (!IsWindow(target.dialog)) {
        // Its teardown released the object before this query stored one.
        caret.Release();
        return;
    }
    if (!found || caret.m_bOutdated) return;
    target.state->SetCaretState(TRUE, e.window);
    caret.Locate();
    if (!IsWindow(target.dialog)) {
        caret.Release();
        return;
    }
    if (caret.m_bOutdated) return;
    const CaretRectParams params =
        PackCaretRect(caret.m_left, caret.m_top, caret.m_width, caret.m_height);
    PostMessageW(target.dialog, UM_CARET_RECT, params.wParam, params.lParam);
}

}  // namespace

void HandleCaretWinEvent(CCaretAccessible& caret, const CaretEventTarget* target, DWORD event,
                         HWND window, LONG idObject, LONG idChild) {
    // Two cheap window tests first: the hook sees every process's events.
    if (!InForeground(window)) return;
    if (!target) return;

    if (event == EVENT_CONSOLE_CARET) {
        caret.DropPendingMove();
        // The object id carries the console's caret flags here, not an object.
        target->state->SetCaretState(TRUE, window);
        const CaretRectParams params = PackConsoleCell(ConsoleCellFromChildId(idChild));
        PostMessageW(target->dialog, UM_CONSOLE_CARET, params.wParam, params.lParam);
        return;
    }
    if (idObject != OBJID_CARET) return;

    if (event == EVENT_OBJECT_DESTROY) {
        caret.DropPendingMove();
        target->state->SetCaretState(FALSE, window);
        SetEvent(target->caretEvent);
        return;
    }
    if (event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_LOCATIONCHANGE) return;

    if (caret.m_bQuerying) {
        caret.m_bOutdated = true;
        caret.m_pending = CCaretAccessible::Event{window, idObject, idChild};
        return;
    }
    caret.m_bQuerying = true;
    std::optional<CCaretAccessible::Event> next = CCaretAccessible::Event{window, idObject, idChild};
    while (next) {
        QueryAndReport(caret, *target, *next);
        next = std::exchange(caret.m_pending, std::nullopt);
        // The newer event still has to be about the foreground, for a dialog that is still there.
        if (next && (!IsWindow(target->dialog) || !InForeground(next->window))) next.reset();
    }
    caret.m_bQuerying = false;
}
