#pragma once
// What the main dialog and the tracking thread share about the mouse pointer: whether the
// dialog follows it, and whether a move it has not yet taken is waiting in its queue. The
// system reports every pointer move; the dialog is told of them one at a time and reads where
// the pointer is when it gets to it.
#include <atomic>

struct PointerWatch {
    std::atomic<bool> wanted{false};
    std::atomic<bool> posted{false};
};
