#pragma once
// The thread that follows carets. It owns the window-event hook and makes every call that waits
// on another application (the caret object and its location), each with a deadline, so that an
// application that hangs never freezes the main dialog: the tray menu, the settings dialog and
// Quit keep answering. What it finds reaches the dialog as before: the caret state under its
// lock, the caret event, and UM_CARET_RECT / UM_CONSOLE_CARET posted to the dialog window.
#include <windows.h>

#include <memory>
#include <vector>

#include "framework/unique_handle.h"
#include "tracking/caret_event.h"
#include "tracking/window_event_counts.h"

class CTrackingThread {
public:
    CTrackingThread() = default;
    ~CTrackingThread() { Stop(); }
    CTrackingThread(const CTrackingThread&) = delete;
    CTrackingThread& operator=(const CTrackingThread&) = delete;

    // Starts the thread and installs its hook; events act on `target` until Stop. False when
    // the thread or the hook cannot be made.
    bool Start(CCaretState* state, HANDLE caretEvent, HWND dialog);
    // After this, nothing the thread does reaches the target any more, and the target's parts
    // may go. A thread held up in another application gets its call cancelled; one that does not
    // end at once even so is left behind to end by itself when the application answers (it
    // holds nothing of the target's).
    void Stop();
    // For the tracking tick. Cancelling a call into another application does not work
    // everywhere (Wine never cancels one): a thread whose call has outlived its deadline by
    // then is left behind, to end by itself when the application answers, and a fresh thread
    // takes over, so that the carets of other windows are followed meanwhile; it starts by
    // asking again for the latest caret shown or moved, whose event the held-up thread may be
    // keeping for after its wait. At most a few threads are left waiting at a time. True when it
    // replaced the thread.
    bool ReplaceIfStuck();
    DWORD ThreadId() const { return m_dwThreadId; }
    // The window moves its hook has heard, for the tick's caches (every count moves when a
    // thread is replaced: the one held up heard nothing meanwhile), and the latest caret's window.
    const WindowEventCounts& Counts() const { return *m_counts; }

    struct Shared;

private:
    // Lets go of the thread: closes the target, cancels its calls and asks it to end.
    void Release();

    CaretEventTarget m_target;  // what a fresh thread acts on
    std::vector<UniqueKernelHandle> m_leftBehind;  // threads still held up when let go
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<WindowEventCounts> m_counts = std::make_shared<WindowEventCounts>();
    UniqueKernelHandle m_hThread;
    DWORD m_dwThreadId = 0;
};
