#include "tracking/tracking_thread.h"

#include <atomic>
#include <iterator>
#include <mutex>

#include "tracking/caret_event.h"
#include "tracking/caret_object.h"
#include "tracking/input_method_state.h"
#include "tracking/left_behind_threads.h"

// What the owner and the thread share. The thread keeps its own reference: when it is left
// behind, this outlives the owner.
struct CTrackingThread::Shared {
    HWND dialog = nullptr;
    uint32_t generation = 0;
    HookInstaller install = nullptr;
    IntegrityLookup integrity = nullptr;
    std::shared_ptr<WindowEventCounts> counts;
    std::shared_ptr<PointerWatch> pointer;
    std::atomic<bool> letGo{false};
    std::mutex guard;
    CCallCanceller* canceller = nullptr;  // under guard: the thread's, while it runs
    HWND askWindow = nullptr;             // under guard: the thread's window, while it runs
    UniqueKernelHandle started;           // set once the hooks are in place (or failed)
    bool hooked = false;
};

namespace {

// How long Stop waits for the thread once its calls are cancelled.
constexpr DWORD kStopWaitMs = 250;
// How long Start waits for a new thread's hooks.
constexpr DWORD kStartWaitMs = 1000;

// The thread window's messages. kAskFor: wParam the window, lParam the child id. kQuit: the
// thread ends its loop. kAskInputMode: wParam the focused window, lParam its input method's
// language.
constexpr UINT kAskFor = WM_APP + 1;
constexpr UINT kQuit = WM_APP + 2;
constexpr UINT kAskInputMode = WM_APP + 3;
// kRefresh: wParam the window, lParam 1 when the dialog shows that window's caret.
constexpr UINT kRefresh = WM_APP + 4;
constexpr wchar_t kAskWindowClass[] = L"OrvaneTrackingThread";

// The events tracking uses, each range hooked on its own: a single range from the console caret
// to the location change would wake the thread for every window created, shown, hidden,
// reordered or focused anywhere on the desktop.
struct EventRange {
    DWORD first;
    DWORD last;
};
constexpr EventRange kHookedEvents[] = {
    {EVENT_CONSOLE_CARET, EVENT_CONSOLE_CARET},
    {EVENT_OBJECT_DESTROY, EVENT_OBJECT_SHOW},
    {EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_LOCATIONCHANGE},
    // What programs that serve their caret only through UI Automation raise.
    {EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS},
    {EVENT_OBJECT_TEXTSELECTIONCHANGED, EVENT_OBJECT_TEXTSELECTIONCHANGED},
    // An input method's window shown, hidden or changed: its mode may have changed.
    {kEventImeShow, kEventImeChange},
};

// The window-event procedure has no object of its own: it reaches this thread's reporter.
thread_local CCaretReporter* t_reporter = nullptr;

void CALLBACK TrackingWinEventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject,
                                   LONG idChild, DWORD, DWORD) {
    if (t_reporter) t_reporter->OnWinEvent(event, hwnd, idObject, idChild);
}

LRESULT CALLBACK AskWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case kAskFor:
        if (t_reporter) t_reporter->AskFor(reinterpret_cast<HWND>(wParam), static_cast<LONG>(lParam));
        return 0;
    case kRefresh:
        if (t_reporter) t_reporter->Refresh(reinterpret_cast<HWND>(wParam), lParam != 0);
        return 0;
    case kAskInputMode:
        if (t_reporter)
            t_reporter->AskInputMode(reinterpret_cast<HWND>(wParam), static_cast<InputMethodLanguage>(lParam));
        return 0;
    case kQuit: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

HWND CreateAskWindow() {
    static const ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = AskWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kAskWindowClass;
        return RegisterClassW(&wc);
    }();
    if (!atom) return nullptr;
    return CreateWindowExW(0, kAskWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           GetModuleHandleW(nullptr), nullptr);
}

void Run(CTrackingThread::Shared& shared) {
    UniqueHwnd askWindow(CreateAskWindow());
    // The caret object's proxy needs COM, and cancelling a call needs a single-threaded
    // apartment.
    CCallCanceller canceller(askWindow.get());
    CCaretReporter reporter(shared.dialog, shared.generation, shared.letGo, *shared.counts,
                            shared.integrity, shared.pointer.get());
    t_reporter = &reporter;
    // Out of context and skipping this process: the program's own windows (the settings
    // dialog) never move the indicator. The callbacks come through this thread's loop.
    UniqueWinEventHook hooks[std::size(kHookedEvents)];
    bool hooked = askWindow.get() != nullptr;
    for (size_t i = 0; hooked && i < std::size(kHookedEvents); ++i) {
        hooks[i].reset(shared.install(kHookedEvents[i].first, kHookedEvents[i].last, nullptr,
                                      TrackingWinEventProc, 0, 0,
                                      WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
        hooked = static_cast<bool>(hooks[i]);
    }
    {
        std::lock_guard lock(shared.guard);
        shared.hooked = hooked;
        if (hooked) {
            shared.canceller = &canceller;
            shared.askWindow = askWindow.get();
        }
    }
    SetEvent(shared.started.get());
    MSG msg;
    while (hooked && !shared.letGo && GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    {
        std::lock_guard lock(shared.guard);
        shared.canceller = nullptr;
        shared.askWindow = nullptr;
    }
    for (UniqueWinEventHook& hook : hooks) hook.reset();
    t_reporter = nullptr;
}

DWORD WINAPI ThreadProc(LPVOID parameter) {
    const std::shared_ptr<CTrackingThread::Shared> shared = *std::unique_ptr<
        std::shared_ptr<CTrackingThread::Shared>>(
        static_cast<std::shared_ptr<CTrackingThread::Shared>*>(parameter));
    CoInitialize(nullptr);
    Run(*shared);
    CoUninitialize();
    return 0;
}

}  // namespace

bool CTrackingThread::Start(HWND dialog, uint32_t generation) {
    Stop();
    auto shared = std::make_shared<Shared>();
    shared->dialog = dialog;
    shared->generation = generation;
    shared->install = m_install;
    shared->integrity = m_integrity;
    shared->counts = m_counts;
    shared->pointer = m_pointer;
    shared->started.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shared->started) return false;
    // The thread's own reference, handed over only when the thread exists.
    auto parameter = std::make_unique<std::shared_ptr<Shared>>(shared);
    m_hThread.reset(CreateThread(nullptr, 0, ThreadProc, parameter.get(), 0, nullptr));
    if (!m_hThread) return false;
    static_cast<void>(parameter.release());
    m_shared = std::move(shared);
    const HANDLE waits[2] = {m_shared->started.get(), m_hThread.get()};
    const DWORD started = WaitForMultipleObjects(2, waits, FALSE, kStartWaitMs);
    bool hooked = false;
    if (started == WAIT_OBJECT_0) {
        std::lock_guard lock(m_shared->guard);
        hooked = m_shared->hooked;
    }
    if (!hooked) {
        Stop();
        return false;
    }
    return true;
}

bool CTrackingThread::StuckAndReplaceable() const {
    if (!m_shared) return false;
    ULONGLONG deadline = 0;
    {
        std::lock_guard lock(m_shared->guard);
        if (m_shared->canceller) deadline = m_shared->canceller->Deadline();
    }
    return deadline && GetTickCount64() >= deadline && CanLeaveThreadBehind();
}

void CTrackingThread::Release() {
    m_shared->letGo = true;
    std::lock_guard lock(m_shared->guard);
    if (m_shared->canceller) m_shared->canceller->Cancel();
    if (m_shared->askWindow) PostMessageW(m_shared->askWindow, kQuit, 0, 0);
}

void CTrackingThread::LetGo() {
    if (!m_shared) return;
    Release();
    if (WaitForSingleObject(m_hThread.get(), 0) == WAIT_TIMEOUT) LeaveThreadBehind(std::move(m_hThread));
    m_hThread.reset();
    m_shared.reset();
    m_counts->MissedSome();
}

void CTrackingThread::Stop() {
    if (!m_shared) return;
    Release();
    if (m_hThread && WaitForSingleObject(m_hThread.get(), kStopWaitMs) == WAIT_TIMEOUT)
        LeaveThreadBehind(std::move(m_hThread));
    m_hThread.reset();
    m_shared.reset();
}

void CTrackingThread::Refresh(HWND window, bool shown) {
    if (!m_shared) return;
    std::lock_guard lock(m_shared->guard);
    if (m_shared->askWindow) PostMessageW(m_shared->askWindow, kRefresh, reinterpret_cast<WPARAM>(window), shown);
}

void CTrackingThread::AskInputMode(HWND focus, InputMethodLanguage language) {
    if (!m_shared) return;
    std::lock_guard lock(m_shared->guard);
    if (m_shared->askWindow)
        PostMessageW(m_shared->askWindow, kAskInputMode, reinterpret_cast<WPARAM>(focus),
                     static_cast<LPARAM>(language));
}

void CTrackingThread::AskFor(HWND window, LONG idChild) {
    if (!m_shared) return;
    std::lock_guard lock(m_shared->guard);
    if (m_shared->askWindow)
        PostMessageW(m_shared->askWindow, kAskFor, reinterpret_cast<WPARAM>(window), idChild);
}
