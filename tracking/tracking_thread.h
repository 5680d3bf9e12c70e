#pragma once
// The thread that follows carets. It owns the window-event hooks and makes every call that waits
// on another application, each with a deadline, so that an application that hangs never freezes
// the main dialog: the tray menu, the settings dialog and Quit keep answering. It keeps no caret
// state: what it finds reaches the dialog as facts (UM_CARET_FACT), stamped with the generation
// it was started with.
#include <windows.h>

#include <cstdint>
#include <memory>

#include "framework/unique_handle.h"
#include "tracking/input_mode.h"
#include "tracking/pointer_watch.h"
#include "tracking/process_integrity.h"
#include "tracking/window_event_counts.h"

class CTrackingThread {
public:
    using HookInstaller = HWINEVENTHOOK(WINAPI*)(DWORD, DWORD, HMODULE, WINEVENTPROC, DWORD, DWORD, DWORD);

    // `install` stands for SetWinEventHook, `integrity` for ProcessIntegrityLevel.
    explicit CTrackingThread(HookInstaller install = SetWinEventHook,
                             IntegrityLookup integrity = ProcessIntegrityLevel)
        : m_install(install), m_integrity(integrity) {}
    ~CTrackingThread() { Stop(); }
    CTrackingThread(const CTrackingThread&) = delete;
    CTrackingThread& operator=(const CTrackingThread&) = delete;

    // Starts a thread whose facts go to `dialog` stamped with `generation`, and waits about a
    // second at most for its hooks. False when the thread, its window or its hooks cannot be
    // made (nothing is running then; the tick tries again).
    bool Start(HWND dialog, uint32_t generation);
    bool Running() const { return m_shared != nullptr; }
    // For the tick: a call of the thread into another application has outlived its deadline
    // (cancelling does not work everywhere: Wine never cancels one), and another thread may
    // still be left behind in this process.
    bool StuckAndReplaceable() const;
    // Lets go of the thread: it asks and posts nothing more, its call is cancelled, and when it
    // does not end at once it is left behind to end by itself when its application answers.
    // Every event count moves (the held-up thread heard nothing meanwhile).
    void LetGo();
    // The same, waiting a little for the thread to end: the dialog goes.
    void Stop();
    // Asks the thread for the caret of `window`, through its own window (a modal loop of the
    // thread cannot lose the request).
    void AskFor(HWND window, LONG idChild);
    // Asks the thread again for the caret of `window`, a program that reports it only through UI
    // Automation, for the tick; `shown`: the dialog shows that window's caret, and an answer
    // that finds it where the thread last found it is not told again.
    void Refresh(HWND window, bool shown);
    // Asks the thread for the mode of the input method of `focus` (UM_INPUT_MODE answers), and
    // to follow its changes; None stops that.
    void AskInputMode(HWND focus, InputMethodLanguage language);
    // Whether the pointer's moves are told to the dialog (UM_POINTER_MOVED), also by the threads
    // that replace this one.
    void FollowPointer(bool on) { m_pointer->wanted = on; }
    // The dialog has taken the move it was told of: the next move is told again.
    void PointerMoveTaken() { m_pointer->posted = false; }
    // The window moves the hooks have heard, for the tick's caches.
    const WindowEventCounts& Counts() const { return *m_counts; }

    struct Shared;

private:
    void Release();

    HookInstaller m_install;
    IntegrityLookup m_integrity;
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<WindowEventCounts> m_counts = std::make_shared<WindowEventCounts>();
    std::shared_ptr<PointerWatch> m_pointer = std::make_shared<PointerWatch>();
    UniqueKernelHandle m_hThread;
};
