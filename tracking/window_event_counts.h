#pragma once
// Counts of the window events the tracking thread has heard, read by the tick on the main thread:
// a count that has not moved since the tick's last look means that nothing of the kind was
// reported meanwhile.
#include <windows.h>

#include <atomic>

struct WindowEventCounts {
    std::atomic<unsigned> moves{0};  // a window moved or changed its size
    // The window of the latest caret shown or moved: a thread that takes over from one held up
    // asks it again, since the held-up thread may have kept its event for after its wait, or
    // heard it when the new one could not yet.
    std::atomic<HWND> lastCaretWindow{nullptr};
    std::atomic<DWORD> liveThread{0};  // the thread that follows carets now

    // Events may have been missed (a thread that was held up heard none): every count moves.
    void MissedSome() { ++moves; }
};
