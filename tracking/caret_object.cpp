#include "tracking/caret_object.h"

#include "framework/com_ref.h"

namespace {

// The canceller of this thread, if it has one.
thread_local CCallCanceller* t_canceller = nullptr;

}  // namespace

CaretAnswer AskCaretObject(HWND window, LONG idObject, LONG idChild, DWORD deadlineMs) {
    if (IsHungAppWindow(window)) return {CaretAnswerWhy::Hung};
    DWORD_PTR answer = 0;
    // A window that takes longer is given up on; it still answers later, to nobody.
    if (!SendMessageTimeoutW(window, WM_GETOBJECT, 0, static_cast<LPARAM>(idObject),
                             SMTO_ABORTIFHUNG, deadlineMs, &answer))
        return {CaretAnswerWhy::TimedOut};
    // Declared first, so that it still holds while the objects below are released: a release
    // goes to the other process too.
    CCallDeadline deadline(deadlineMs);
    ComRef<IAccessible> object;
    const HRESULT got = static_cast<LRESULT>(answer) > 0
                            ? ObjectFromLresult(static_cast<LRESULT>(answer), IID_IAccessible, 0, object.Put())
                            : CreateStdAccessibleObject(window, idObject, IID_IAccessible, object.Put());
    if (got == RPC_E_CALL_CANCELED) return {CaretAnswerWhy::TimedOut};
    if (FAILED(got) || !object) return {CaretAnswerWhy::NoObject};

    ScopedVariant child;
    child.Get().vt = VT_I4;
    child.Get().lVal = CHILDID_SELF;
    if (idChild != CHILDID_SELF) {
        ScopedVariant id;
        id.Get().vt = VT_I4;
        id.Get().lVal = idChild;
        ComRef<IDispatch> dispatch;
        ComRef<IAccessible> element;
        if (object->get_accChild(id.Get(), reinterpret_cast<IDispatch**>(dispatch.Put())) == S_OK && dispatch &&
            SUCCEEDED(dispatch->QueryInterface(IID_IAccessible, element.Put())) && element) {
            object.Reset(element.Detach());
        } else {
            // A simple element: the parent object answers for it with the child id.
            child.Get().lVal = idChild;
        }
    }
    LONG left = 0, top = 0, width = 0, height = 0;
    const HRESULT located = object->accLocation(&left, &top, &width, &height, child.Get());
    if (located == RPC_E_CALL_CANCELED) return {CaretAnswerWhy::TimedOut};
    if (located != S_OK) return {CaretAnswerWhy::NoCaret};
    if (height <= 0) return {CaretAnswerWhy::NoHeight};
    return {CaretAnswerWhy::Found, {left, top, left + width, top + height}};
}

CCallCanceller::CCallCanceller(HWND wake) : m_dwThreadId(GetCurrentThreadId()), m_hwndWake(wake) {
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
    if (!m_hwndWake || !PostMessageW(m_hwndWake, WM_NULL, 0, 0))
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

CCallDeadline::CCallDeadline(DWORD deadlineMs) : m_due(GetTickCount64() + deadlineMs) {
    if (!t_canceller) return;
    m_previous = t_canceller->m_deadline;
    const ULONGLONG now = GetTickCount64();
    ULONGLONG due = now + deadlineMs;
    if (m_previous && m_previous < due) due = m_previous;
    m_due = due;
    t_canceller->m_deadline = due;
    m_timer = SetTimer(nullptr, 0, static_cast<UINT>(due > now ? due - now : 1), nullptr);
}

CCallDeadline::~CCallDeadline() {
    if (!t_canceller) return;
    t_canceller->m_deadline = m_previous;
    if (m_timer) KillTimer(nullptr, m_timer);
    // A WM_TIMER that came meanwhile is for nobody (an outer deadline's timer comes again).
    MSG msg;
    while (PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_TIMER, WM_TIMER, PM_REMOVE)) {}
}
