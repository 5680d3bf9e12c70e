#pragma once
// Counts of the window events the tracking thread has heard, read by the tick on the main thread:
// a count that has not moved since the tick's last look means that nothing of the kind was
// reported meanwhile.
#include <atomic>

struct WindowEventCounts {
    std::atomic<unsigned> moves{0};  // a window moved or changed its size

    // Events may have been missed (a thread that was held up heard none): every count moves.
    void MissedSome() { ++moves; }
};
