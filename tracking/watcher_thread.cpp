#include "tracking/watcher_thread.h"

#include "tracking/tracking_messages.h"

namespace {

// Long enough for a caret that is re-created at once to be reported first, short enough not to
// be noticed.
constexpr DWORD kHideDelayMs = 50;

}  // namespace

CWatcherThread::CWatcherThread(const HWND* owner, const UniqueKernelHandle* stopEvent,
                               const UniqueKernelHandle* caretEvent)
    : m_pOwner(owner), m_pStopEvent(stopEvent), m_pCaretEvent(caretEvent) {
    m_hThread.reset(CreateThread(nullptr, 0, ThreadProc, this, CREATE_SUSPENDED, &m_dwThreadId));
}

void CWatcherThread::Resume() {
    if (m_hThread) ResumeThread(m_hThread.get());
}

void CWatcherThread::Join() {
    if (m_hThread) WaitForSingleObject(m_hThread.get(), INFINITE);
}

DWORD WINAPI CWatcherThread::ThreadProc(LPVOID parameter) {
    return static_cast<CWatcherThread*>(parameter)->Run();
}

DWORD CWatcherThread::Run() {
    const HANDLE events[2] = {m_pStopEvent->get(), m_pCaretEvent->get()};
    const HWND owner = *m_pOwner;
    for (;;) {
        // The stop event comes first, so it wins when both are signalled. Nothing but the two
        // events gives the thread work, so it never wakes up on its own: an idle program costs
        // nothing here.
        const DWORD result = WaitForMultipleObjects(2, events, FALSE, INFINITE);
        if (result != WAIT_OBJECT_0 + 1) return 0;  // stopped, or the wait failed
        Sleep(kHideDelayMs);
        PostMessageW(owner, UM_HIDE_INDICATOR, 0, 0);
    }
}
