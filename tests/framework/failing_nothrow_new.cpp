#include "tests/framework/failing_nothrow_new.h"

#include <atomic>
#include <new>

namespace {
std::atomic<bool> g_failNothrowNew{false};
}

FailingNothrowNew::FailingNothrowNew() { g_failNothrowNew = true; }
FailingNothrowNew::~FailingNothrowNew() { g_failNothrowNew = false; }

// Replaces the library's operator; memory it hands out is freed by the ordinary operator delete.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNothrowNew) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
