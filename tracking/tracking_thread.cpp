#include "tracking/tracking_thread.h"

#include <mutex>

#include "tracking/caret_object.h"

// What the owner and the thread share. The thread keeps its own reference: when it is left
// behind, this outlives the owner.
struct CTrackingThread::Shared {
    std::mutex guard;
    bool closed = false;               // under guard: the target is gone
    CCallCanceller* canceller = nullptr;  // under guard: the thread's, while it runs
    CaretEventTarget target;
    std::shared_ptr<WindowEventCounts> counts;
    CCaretAccessible caret;            // the thread's own
    UniqueKernelHandle started;        // set once the hook is in place (or failed)
    bool hooked = false;
};

namespace {

// How long Stop waits for the thread once its calls are cancelled.
constexpr DWORD kStopWaitMs = 250;
// Threads held up in other applications that are left to end by themselves, at most.
constexpr size_t kMaxLeftBehind = 4;

thread_local CTrackingThread::Shared* t_shared = nullptr;

// Posted to a fresh thread that takes over from one held up in another application: a caret
// event that reached the held-up thread meanwhile waits there for the end of its query, so the
// latest caret's window is asked again, as if the caret had just moved.
constexpr UINT kAskAgainForTheLastCaret = WM_APP + 1;

// `heldUpIn`: the window a thread let go of is held up in, which is not asked again.
void AskAgainForTheLastCaret(CTrackingThread::Shared& shared, HWND heldUpIn) {
    // Only while its window is in front (the handler checks).
    const HWND window = shared.counts->lastCaretWindow;
    if (window && window != heldUpIn)
        HandleCaretWinEvent(shared.caret, &shared.target, EVENT_OBJECT_LOCATIONCHANGE, window,
                            OBJID_CARET, CHILDID_SELF);
}

void CALLBACK TrackingWinEventProc(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject,
                                   LONG idChild, DWORD, DWORD) {
    CTrackingThread::Shared* shared = t_shared;
    if (!shared) return;
    if (event == EVENT_OBJECT_LOCATIONCHANGE && idObject == OBJID_WINDOW) {
        ++shared->counts->moves;
        return;
    }
    if (idObject == OBJID_CARET && (event == EVENT_OBJECT_SHOW || event == EVENT_OBJECT_LOCATIONCHANGE)) {
        shared->counts->lastCaretWindow = hwnd;
        // Heard by a thread let go of: the live one may have missed it (its hook came later).
        const DWORD live = shared->counts->liveThread;
        if (live && live != GetCurrentThreadId())
            PostThreadMessageW(live, kAskAgainForTheLastCaret,
                               reinterpret_cast<WPARAM>(shared->caret.m_asking.load()), 0);
    }
    HandleCaretWinEvent(shared->caret, &shared->target, event, hwnd, idObject, idChild);
}

DWORD WINAPI ThreadProc(LPVOID parameter) {
    const std::shared_ptr<CTrackingThread::Shared> shared = *std::unique_ptr<
        std::shared_ptr<CTrackingThread::Shared>>(
        static_cast<std::shared_ptr<CTrackingThread::Shared>*>(parameter));
    // The caret object's proxy needs COM, and cancelling a call needs a single-threaded
    // apartment.
    CoInitialize(nullptr);
    {
        CCallCanceller canceller;
        {
            std::lock_guard lock(shared->guard);
            shared->canceller = &canceller;
        }
        t_shared = shared.get();
        // Out of context and skipping this process: the program's own windows (the settings
        // dialog) never move the indicator. The callbacks come through this thread's loop.
        UniqueWinEventHook hook(SetWinEventHook(EVENT_CONSOLE_CARET, EVENT_OBJECT_LOCATIONCHANGE,
                                                nullptr, TrackingWinEventProc, 0, 0,
                                                WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
        shared->hooked = static_cast<bool>(hook);
        SetEvent(shared->started.get());
        MSG msg;
        while (hook && GetMessageW(&msg, nullptr, 0, 0) > 0) {
            if (!msg.hwnd && msg.message == kAskAgainForTheLastCaret) {
                AskAgainForTheLastCaret(*shared, reinterpret_cast<HWND>(msg.wParam));
                continue;
            }
            DispatchMessageW(&msg);
        }
        hook.reset();
        t_shared = nullptr;
        shared->caret.Release();
        std::lock_guard lock(shared->guard);
        shared->canceller = nullptr;
    }
    CoUninitialize();
    return 0;
}

}  // namespace

bool CTrackingThread::Start(CCaretState* state, HANDLE caretEvent, HWND dialog) {
    Stop();
    m_target = {state, caretEvent, dialog};
    auto shared = std::make_shared<Shared>();
    shared->target = {state, caretEvent, dialog, &shared->guard, &shared->closed};
    shared->counts = m_counts;
    shared->started.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shared->started) return false;
    // The thread's own reference, handed over only when the thread exists.
    auto parameter = std::make_unique<std::shared_ptr<Shared>>(shared);
    m_hThread.reset(CreateThread(nullptr, 0, ThreadProc, parameter.get(), 0, &m_dwThreadId));
    if (!m_hThread) return false;
    m_counts->liveThread = m_dwThreadId;
    static_cast<void>(parameter.release());
    m_shared = std::move(shared);
    const HANDLE waits[2] = {m_shared->started.get(), m_hThread.get()};
    WaitForMultipleObjects(2, waits, FALSE, INFINITE);
    if (!m_shared->hooked) {
        Stop();
        return false;
    }
    return true;
}

void CTrackingThread::Release() {
    {
        std::lock_guard lock(m_shared->guard);
        m_shared->closed = true;
        if (m_shared->canceller) m_shared->canceller->Cancel();
    }
    PostThreadMessageW(m_dwThreadId, WM_QUIT, 0, 0);
    // A caret the thread was asking for will not come now: a hide it held back may go ahead.
    if (m_target.state) {
        m_target.state->SetCaretAwaited(false);
        if (!m_target.state->IsCaretShown() && m_target.caretEvent) SetEvent(m_target.caretEvent);
    }
}

void CTrackingThread::Stop() {
    if (!m_shared) return;
    Release();
    if (m_hThread) WaitForSingleObject(m_hThread.get(), kStopWaitMs);
    m_hThread.reset();
    m_shared.reset();
    m_dwThreadId = 0;
    m_counts->liveThread = 0;
    m_leftBehind.clear();
}

bool CTrackingThread::ReplaceIfStuck() {
    if (!m_shared) return false;
    ULONGLONG deadline = 0;
    {
        std::lock_guard lock(m_shared->guard);
        if (m_shared->canceller) deadline = m_shared->canceller->Deadline();
    }
    if (!deadline || GetTickCount64() < deadline) return false;
    const HWND heldUpIn = m_shared->caret.m_asking;
    std::erase_if(m_leftBehind, [](const UniqueKernelHandle& thread) {
        return WaitForSingleObject(thread.get(), 0) != WAIT_TIMEOUT;
    });
    if (m_leftBehind.size() >= kMaxLeftBehind) return false;
    Release();
    m_leftBehind.push_back(std::move(m_hThread));
    m_shared.reset();
    const CaretEventTarget target = m_target;
    std::vector<UniqueKernelHandle> leftBehind = std::move(m_leftBehind);
    const bool started = Start(target.state, target.caretEvent, target.dialog);
    m_leftBehind = std::move(leftBehind);
    m_counts->MissedSome();
    if (started)
        PostThreadMessageW(m_dwThreadId, kAskAgainForTheLastCaret, reinterpret_cast<WPARAM>(heldUpIn), 0);
    return started;
}
