#include "tracking/caret_event.h"

#include "app/messages.h"
#include "tracking/caret_message.h"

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
    LONG left = 0, top = 0, width = 0, height = 0;
    if (SUCCEEDED(m_spAccessible->accLocation(&left, &top, &width, &height, m_varChild))) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }
}

void HandleCaretWinEvent(CCaretAccessible& caret, const CaretEventTarget* target, DWORD event,
                         HWND window, LONG idObject, LONG idChild) {
    // Two cheap window tests first: the hook sees every process's events.
    if (!IsWindow(window)) return;
    const HWND foreground = GetForegroundWindow();
    if (window != foreground && !IsChild(foreground, window)) return;
    if (!target) return;

    if (event == EVENT_CONSOLE_CARET) {
        // The object id carries the console's caret flags here, not an object.
        target->state->SetCaretState(TRUE, window);
        const CaretRectParams params = PackConsoleCell(ConsoleCellFromChildId(idChild));
        PostMessageW(target->dialog, UM_CONSOLE_CARET, params.wParam, params.lParam);
        return;
    }
    if (idObject != OBJID_CARET) return;

    if (event == EVENT_OBJECT_DESTROY) {
        target->state->SetCaretState(FALSE, window);
        SetEvent(target->caretEvent);
        return;
    }
    if (event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_LOCATIONCHANGE) return;

    if (!caret.Acquire(window, idObject, idChild)) return;
    target->state->SetCaretState(TRUE, window);
    caret.Locate();
    const CaretRectParams params =
        PackCaretRect(caret.m_left, caret.m_top, caret.m_width, caret.m_height);
    PostMessageW(target->dialog, UM_CARET_RECT, params.wParam, params.lParam);
}
