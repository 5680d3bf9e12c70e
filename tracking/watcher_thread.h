#pragma once
// The watcher thread: hides the indicator a little after a caret loss, so that a caret that is
// destroyed and shown again at once (focus moving between two fields) never makes it blink.
#include <windows.h>

#include "framework/unique_handle.h"

class CWatcherThread {
public:
    // Creates the thread suspended. The events are read through their owners' addresses when
    // the thread starts, because the owner creates them after the thread. The thread posts
    // UM_HIDE_INDICATOR to *owner, also read at start.
    CWatcherThread(const HWND* owner, const UniqueKernelHandle* stopEvent,
                   const UniqueKernelHandle* caretEvent);
    virtual ~CWatcherThread() = default;
    CWatcherThread(const CWatcherThread&) = delete;
    CWatcherThread& operator=(const CWatcherThread&) = delete;

    virtual HANDLE GetHandle() const { return m_hThread.get(); }
    DWORD GetThreadId() const { return m_dwThreadId; }

    // Lets the thread run (also after it ended, when this does nothing).
    void Resume();
    // Waits without a limit for the thread to end; signal the stop event and Resume first.
    void Join();

private:
    static DWORD WINAPI ThreadProc(LPVOID parameter);
    DWORD Run();

    UniqueKernelHandle m_hThread;
    DWORD m_dwThreadId = 0;
    const HWND* m_pOwner;
    const UniqueKernelHandle* m_pStopEvent;
    const UniqueKernelHandle* m_pCaretEvent;
};
