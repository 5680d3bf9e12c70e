#include "tracking/console_reader.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "tracking/left_behind_threads.h"
#include "tracking/tracking_messages.h"

struct CConsoleReader::Shared {
    std::mutex guard;
    bool closed = false;                            // under guard: the dialog is gone
    std::optional<ForegroundWindowState> request;   // under guard: not begun yet
    std::optional<ConsoleReading> result;           // under guard: not taken yet
    ConsoleFunctions console;
    HWND dialog = nullptr;
    IntegrityLookup integrity = nullptr;
    UniqueKernelHandle wake;                        // auto-reset: a request, or the stop
    CConsoleGeometry geometry;                      // the thread's own, kept between reads
};

namespace {

// How long Stop waits for a read in progress.
constexpr DWORD kStopWaitMs = 250;

// Numbers are unique in the process, so that no result is ever taken for a request of another
// reader (a dialog built after this one has a reader of its own).
std::atomic<UINT_PTR> g_nextNumber{1};

// A process is attached to one console at a time: a reader left behind while attached keeps the
// next one's attach from working until it lets go.
std::mutex g_attached;

ConsoleReading Read(CConsoleReader::Shared& shared, CProcessIntegrity& integrity,
                    const ForegroundWindowState& foreground) {
    ConsoleReading reading;
    reading.number = g_nextNumber++;
    reading.window = foreground.m_hwndForeground;
    if (!integrity.RoutesForProcess(foreground.m_dwForegroundProcessId).consoleAttach) {
        reading.geometry = shared.geometry;
        return reading;
    }
    std::unique_lock attached(g_attached, std::try_to_lock);
    if (!attached) {
        reading.busy = true;
        reading.geometry = shared.geometry;
        return reading;
    }
    {
        // The layout query and the geometry read share one attach and detach.
        const CConsoleTickAttachment attachment(shared.console, true,
                                                foreground.m_dwForegroundProcessId);
        reading.layout =
            GetForegroundLayout(foreground, attachment.Functions(), GetKeyboardLayout, nullptr);
        reading.caretFound = shared.geometry.GetConsoleCaretRect(
                                 foreground, attachment.Functions(), reading.caret) != 0;
    }
    reading.geometry = shared.geometry;
    return reading;
}

DWORD WINAPI ThreadProc(LPVOID parameter) {
    const std::shared_ptr<CConsoleReader::Shared> shared = *std::unique_ptr<
        std::shared_ptr<CConsoleReader::Shared>>(
        static_cast<std::shared_ptr<CConsoleReader::Shared>*>(parameter));
    CProcessIntegrity integrity(shared->integrity);
    for (;;) {
        if (WaitForSingleObject(shared->wake.get(), INFINITE) != WAIT_OBJECT_0) return 0;
        ForegroundWindowState foreground;
        {
            std::lock_guard lock(shared->guard);
            if (shared->closed) return 0;
            if (!shared->request) continue;
            foreground = *std::exchange(shared->request, std::nullopt);
        }
        ConsoleReading reading = Read(*shared, integrity, foreground);
        std::lock_guard lock(shared->guard);
        if (shared->closed) return 0;
        const UINT_PTR number = reading.number;
        shared->result = std::move(reading);
        PostMessageW(shared->dialog, UM_CONSOLE_READ, number, 0);
    }
}

}  // namespace

bool CConsoleReader::Start(const ConsoleFunctions& console, HWND dialog, IntegrityLookup integrity) {
    Stop();
    auto shared = std::make_shared<Shared>();
    shared->console = console;
    shared->dialog = dialog;
    shared->integrity = integrity;
    shared->wake.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!shared->wake) return false;
    // The thread's own reference, handed over only when the thread exists.
    auto parameter = std::make_unique<std::shared_ptr<Shared>>(shared);
    m_hThread.reset(CreateThread(nullptr, 0, ThreadProc, parameter.get(), 0, nullptr));
    if (!m_hThread) return false;
    static_cast<void>(parameter.release());
    m_shared = std::move(shared);
    return true;
}

void CConsoleReader::Request(const ForegroundWindowState& foreground) {
    if (!m_shared) return;
    {
        std::lock_guard lock(m_shared->guard);
        m_shared->request = foreground;
    }
    SetEvent(m_shared->wake.get());
}

std::optional<ConsoleReading> CConsoleReader::Take(UINT_PTR number) {
    if (!m_shared) return std::nullopt;
    std::lock_guard lock(m_shared->guard);
    if (!m_shared->result || m_shared->result->number != number) return std::nullopt;
    return std::exchange(m_shared->result, std::nullopt);
}

void CConsoleReader::Stop() {
    if (!m_shared) return;
    {
        std::lock_guard lock(m_shared->guard);
        m_shared->closed = true;
    }
    SetEvent(m_shared->wake.get());
    if (m_hThread && WaitForSingleObject(m_hThread.get(), kStopWaitMs) == WAIT_TIMEOUT)
        LeaveThreadBehind(std::move(m_hThread));
    m_hThread.reset();
    m_shared.reset();
}
