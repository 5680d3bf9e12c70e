#pragma once
// Asking another application for its caret without waiting on it for long. The system's own
// AccessibleObjectFromEvent sends WM_GETOBJECT without a time-out, and every call on the object
// it gives (unmarshalling it, its child, its location, the final release) is a COM call that
// waits as long as the other side takes: an application that hangs would hang the caller with it.
#include <windows.h>
#include <oleacc.h>

#include <atomic>

#include "tracking/caret_answer.h"

// How long an application gets to answer for its caret before the question is given up on.
inline constexpr DWORD kCaretAnswerDeadlineMs = 250;

// Where the caret object of the event's window says the caret is, in screen pixels. Nothing is
// asked of a window the system counts as hung; a WM_GETOBJECT that is not answered within
// `deadlineMs` gives up; a window that serves no caret object gets the system's standard one.
// Every later call, the releases included, runs under a CCallDeadline of `deadlineMs`. Only a
// location query that returns S_OK with a rectangle that has a height counts: S_FALSE, a
// cancelled call or an empty rectangle give no caret, each with its reason. The object is released
// before this returns.
CaretAnswer AskCaretObject(HWND window, LONG idObject, LONG idChild,
                                   DWORD deadlineMs = kCaretAnswerDeadlineMs);

// Gives the COM calls into other applications that this thread makes a deadline: a call still
// waiting when its deadline (CCallDeadline) has passed, or once Cancel was called from another
// thread, returns RPC_E_CALL_CANCELED. Needs a single-threaded apartment; one per thread, for
// the thread's life.
class CCallCanceller final : public IMessageFilter {
public:
    // `wake`: a window of this thread that a cancel posts WM_NULL to, so that a waiting call
    // looks at the filter; the thread's own queue when none.
    explicit CCallCanceller(HWND wake = nullptr);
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
    HWND m_hwndWake = nullptr;
    bool m_bActive = false;
    IMessageFilter* m_pPrevious = nullptr;
    std::atomic<bool> m_bCancelled{false};
    std::atomic<ULONGLONG> m_deadline{0};  // tick count; 0 while no call has a deadline
};

// The deadline of the calls made while it exists, on a thread with a CCallCanceller (elsewhere
// it does nothing). Deadlines nest: an inner one never ends later than the one around it, and
// the outer one holds again once the inner one is gone. A thread timer wakes the waiting call
// when the deadline passes.
class CCallDeadline {
public:
    explicit CCallDeadline(DWORD deadlineMs);
    ~CCallDeadline();
    CCallDeadline(const CCallDeadline&) = delete;
    CCallDeadline& operator=(const CCallDeadline&) = delete;

    // Whether this deadline has passed (on any thread): a caller that cannot be cancelled asks
    // nothing more then.
    bool Passed() const { return GetTickCount64() >= m_due; }

private:
    ULONGLONG m_due = 0;
    ULONGLONG m_previous = 0;
    UINT_PTR m_timer = 0;
};
