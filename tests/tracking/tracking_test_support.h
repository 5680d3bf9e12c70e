#pragma once
// What the tracking tests share: windows and fixture processes that clean up after themselves,
// and waiting for conditions while this thread's messages keep flowing.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "tracking/caret_fact.h"
#include "tracking/integrity_level.h"

namespace tracking_test {

// Generous: the machine is shared and Wine starts a process in tenths of a second.
inline constexpr DWORD kDeadlineMs = 20000;

// Polls `condition` every few milliseconds, dispatching this thread's messages (window events
// and posted messages arrive through them), until it holds or `timeoutMs` has passed.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = kDeadlineMs);

// The next message `message` in this thread's queue for `window`, waiting for it.
std::optional<MSG> WaitForMessage(HWND window, UINT message, DWORD timeoutMs = kDeadlineMs);
// Whether such a message is queued now (it is removed).
bool TakeMessage(HWND window, UINT message, MSG* out = nullptr);

// The next caret fact posted to `dialog` (UM_CARET_FACT), waiting for it.
std::optional<CaretFact> WaitForFact(HWND dialog, DWORD timeoutMs = kDeadlineMs);
// The facts posted to `dialog` so far, in order (they are removed).
std::vector<CaretFact> TakeFacts(HWND dialog);

// A window that is destroyed with its owner object.
class TestWindow {
public:
    TestWindow() = default;
    explicit TestWindow(HWND hwnd) : m_hwnd(hwnd) {}
    TestWindow(TestWindow&& other) noexcept : m_hwnd(std::exchange(other.m_hwnd, nullptr)) {}
    TestWindow& operator=(TestWindow&& other) noexcept {
        if (this != &other) {
            Reset();
            m_hwnd = std::exchange(other.m_hwnd, nullptr);
        }
        return *this;
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() { Reset(); }
    HWND get() const { return m_hwnd; }
    void Reset() {
        if (m_hwnd && IsWindow(m_hwnd)) DestroyWindow(m_hwnd);
        m_hwnd = nullptr;
    }

private:
    HWND m_hwnd = nullptr;
};

// A window of the test's own plain class, or of `className` (registered once per name).
TestWindow CreateTestWindow(const wchar_t* className, DWORD style, const RECT& rc,
                            HWND parent = nullptr, DWORD exStyle = 0);
// A window that only receives posted messages.
TestWindow CreateMessageWindow();

// A fixture program started by a test and ended (by its own handle) when the test is done.
class FixtureProcess {
public:
    // `exe`: a Unix path as the build gives it. Empty when the process cannot be started.
    static std::optional<FixtureProcess> Start(const std::string& exe,
                                               const std::wstring& arguments,
                                               bool newConsole = false);
    FixtureProcess(FixtureProcess&&) noexcept = default;
    FixtureProcess& operator=(FixtureProcess&&) noexcept = default;
    ~FixtureProcess();

    DWORD Id() const { return m_id; }
    bool IsRunning() const;
    // For failure messages: "running", or the exit code.
    std::string State() const;
    // The process's top-level window of `className`, waiting for it; null after the deadline.
    HWND WaitForWindow(const wchar_t* className) const;

private:
    FixtureProcess(UniqueKernelHandle process, DWORD id) : m_process(std::move(process)), m_id(id) {}
    UniqueKernelHandle m_process;
    DWORD m_id = 0;
};


// Puts `window` (of this or another process) in front and waits until it is.
bool BringToFront(HWND window);

// An integrity lookup standing in for the system's (ProcessIntegrityLevel): the process named with
// SetFakeIntegrity is at the level given there (none: it cannot be read), every other process,
// this one included, at the medium level. Any thread may ask.
void SetFakeIntegrity(DWORD processId, std::optional<IntegrityLevel> level);
std::optional<IntegrityLevel> FakeIntegrityLevel(HANDLE process);

}  // namespace tracking_test
