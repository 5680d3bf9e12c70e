/*
 * Holds the handles of left-behind threads under one mutex; adding and counting both drop the
 * ended ones first.
 */
#include "tracking/left_behind_threads.h"

#include <mutex>
#include <vector>

namespace {

std::mutex g_guard;
std::vector<UniqueKernelHandle> g_threads;  // under g_guard

// Call with g_guard held; the zero timeout only polls, and a failed wait also drops the handle.
void DropEnded() {
    std::erase_if(g_threads, [](const UniqueKernelHandle& thread) {
        return WaitForSingleObject(thread.get(), 0) != WAIT_TIMEOUT;
    });
}

}  // namespace

bool CanLeaveThreadBehind() { return LeftBehindThreads() < kMaxLeftBehindThreads; }

void LeaveThreadBehind(UniqueKernelHandle thread) {
    std::lock_guard lock(g_guard);
    DropEnded();
    if (thread) g_threads.push_back(std::move(thread));
}

size_t LeftBehindThreads() {
    std::lock_guard lock(g_guard);
    DropEnded();
    return g_threads.size();
}
