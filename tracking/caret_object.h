#pragma once
// Asking another application for its caret without waiting on it for long. The system's own
// AccessibleObjectFromEvent sends WM_GETOBJECT without a time-out, and a location query is a COM
// call that waits as long as the other side takes: an application that hangs would hang the
// caller with it.
#include <windows.h>
#include <oleacc.h>

#include <atomic>

// How long an application gets to answer for its caret before the event is given up on.
inline constexpr DWORD kCaretAnswerDeadlineMs = 250;

// AccessibleObjectFromEvent with a deadline: nothing is asked of a window the system counts as
// hung, and a WM_GETOBJECT that is not answered within `deadlineMs` fails the request. A window
// that does not answer for its caret gets the system's standard object, as with the system's
// call. S_OK with the object (one reference) and its child id; a failure leaves both empty.
HRESULT CaretObjectFromEvent(HWND window, LONG idObject, LONG idChild, DWORD deadlineMs,
                             IAccessible** accessible, VARIANT* child);

// Gives the COM calls into other applications that this thread makes a deadline: a call still
// waiting when its deadline (CCallDeadline) has passed, or once Cancel was called from another
// thread, returns RPC_E_CALL_CANCELED. Needs a single-threaded apartment; one per thread, for
// the thread's life.
class CCallCanceller final : public IMessageFilter {
public:
    CCallCanceller();
    ~CCallCanceller();
    CCallCanceller(const CCallCanceller&) = delete;
    CCallCanceller& operator=(const CCallCanceller&) = delete;

    // Whether the system took the message filter that does the cancelling.
    bool Active() const { return m_bActive; }
    // From any thread: the call in flight and every later one are cancelled at once.
    void Cancel();
    // From any thread: the tick count by which the call in flight should have ended, or 0.
    ULONGLONG Deadline() const { return m_deadline; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    DWORD STDMETHODCALLTYPE HandleInComingCall(DWORD, HTASK, DWORD, LPINTERFACEINFO) override;
    DWORD STDMETHODCALLTYPE RetryRejectedCall(HTASK, DWORD, DWORD) override;
    DWORD STDMETHODCALLTYPE MessagePending(HTASK, DWORD, DWORD) override;

private:
    friend class CCallDeadline;
    DWORD m_dwThreadId = 0;
    bool m_bActive = false;
    IMessageFilter* m_pPrevious = nullptr;
    std::atomic<bool> m_bCancelled{false};
    std::atomic<ULONGLONG> m_deadline{0};  // tick count; 0 while no call has a deadline
};

// The deadline of the calls made while it exists, on a thread with a CCallCanceller (elsewhere
// it does nothing). A thread timer wakes the waiting call when the deadline passes.
class CCallDeadline {
public:
    explicit CCallDeadline(DWORD deadlineMs);
    ~CCallDeadline();
    CCallDeadline(const CCallDeadline&) = delete;
    CCallDeadline& operator=(const CCallDeadline&) = delete;

private:
    UINT_PTR m_timer = 0;
};
