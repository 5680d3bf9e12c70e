#include "tracking/caret_object.h"

namespace {

// The canceller of this thread, if it has one.
thread_local CCallCanceller* t_canceller = nullptr;

HRESULT GiveUp() { return HRESULT_FROM_WIN32(ERROR_TIMEOUT); }

}  // namespace

HRESULT CaretObjectFromEvent(HWND window, LONG idObject, LONG idChild, DWORD deadlineMs,
                             IAccessible** accessible, VARIANT* child) {
    *accessible = nullptr;
    VariantInit(child);
    if (IsHungAppWindow(window)) return GiveUp();
    DWORD_PTR answer = 0;
    // A window that takes longer is given up on; it still answers later, to nobody.
    if (!SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(idObject),
                             SMTO_ABORTIFHUNG, deadlineMs, &answer))
        return GiveUp();
    IAccessible* object = nullptr;
    HRESULT hr = static_cast<LRESULT>(answer) > 0
                     ? ObjectFromLresult(static_cast<LRESULT>(answer), IID_IAccessible, 0,
                                         reinterpret_cast<void**>(&object))
                     : CreateStdAccessibleObject(window, idObject, IID_IAccessible,
                                                 reinterpret_cast<void**>(&object));
    if (FAILED(hr) || !object) return FAILED(hr) ? hr : E_FAIL;

    child->vt = VT_I4;
    child->lVal = CHILDID_SELF;
    if (idChild != CHILDID_SELF) {
        VARIANT id;
        VariantInit(&id);
        id.vt = VT_I4;
        id.lVal = idChild;
        IDispatch* dispatch = nullptr;
        {
            CCallDeadline deadline(deadlineMs);
            hr = object->get_accChild(id, &dispatch);
        }
        IAccessible* element = nullptr;
        if (hr == S_OK && dispatch &&
            SUCCEEDED(dispatch->QueryInterface(IID_IAccessible,
                                               reinterpret_cast<void**>(&element)))) {
            object->Release();
            object = element;
        } else {
            // A simple element: the parent object answers for it with the child id.
            child->lVal = idChild;
        }
        if (dispatch) dispatch->Release();
    }
    *accessible = object;
    return S_OK;
}

CCallCanceller::CCallCanceller() : m_dwThreadId(GetCurrentThreadId()) {
    m_bActive = SUCCEEDED(CoRegisterMessageFilter(this, &m_pPrevious));
    if (m_bActive) t_canceller = this;
}

CCallCanceller::~CCallCanceller() {
    if (!m_bActive) return;
    IMessageFilter* mine = nullptr;
    CoRegisterMessageFilter(m_pPrevious, &mine);
    if (m_pPrevious) m_pPrevious->Release();
    t_canceller = nullptr;
}

void CCallCanceller::Cancel() {
    m_bCancelled = true;
    // A waiting call looks at the filter only when a message comes in.
    PostThreadMessageW(m_dwThreadId, WM_NULL, 0, 0);
}

HRESULT CCallCanceller::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IMessageFilter) {
        *ppv = static_cast<IMessageFilter*>(this);
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

DWORD CCallCanceller::HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) {
    return SERVERCALL_ISHANDLED;
}

DWORD CCallCanceller::RetryRejectedCall(HTASK, DWORD, DWORD) {
    return static_cast<DWORD>(-1);  // a busy application is not asked again
}

DWORD CCallCanceller::MessagePending(HTASK, DWORD, DWORD) {
    if (m_bCancelled || (m_deadline && GetTickCount64() >= m_deadline)) return PENDINGMSG_CANCELCALL;
    return PENDINGMSG_WAITDEFPROCESS;
}

CCallDeadline::CCallDeadline(DWORD deadlineMs) {
    if (!t_canceller) return;
    t_canceller->m_deadline = GetTickCount64() + deadlineMs;
    m_timer = SetTimer(nullptr, 0, deadlineMs, nullptr);
}

CCallDeadline::~CCallDeadline() {
    if (!t_canceller) return;
    t_canceller->m_deadline = 0;
    if (m_timer) KillTimer(nullptr, m_timer);
    // A WM_TIMER that came meanwhile is for nobody.
    MSG msg;
    while (PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE)) {}
}
