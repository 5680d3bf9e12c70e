#include "tracking/screen_reader.h"

#include <vector>

#include "framework/unique_handle.h"

namespace {

// The system's own announcement (SPIF_SENDCHANGE) sends the change to every top-level window
// in turn and waits up to seconds on each that is slow to answer: an application that hangs
// would hold up the start and, worse, the end of this program. The flag is stored at once; the
// announcement goes out from a thread of its own.
DWORD WINAPI AnnounceScreenReaderChange(void*) {
    static const wchar_t kArea[] = L"";
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, SPI_SETSCREENREADER,
                        reinterpret_cast<LPARAM>(kArea), SMTO_ABORTIFHUNG, 2000, nullptr);
    return 0;
}

// How long the switch-off at the end waits for its announcement: the process would otherwise
// end before the thread has told anyone, and programs that follow the flag would keep their
// screen-reader behaviour. Responsive windows are told within this; a hung one is not waited for.
constexpr DWORD kFinalAnnouncementWaitMs = 400;

// The announcements that may still be going out.
std::vector<UniqueKernelHandle> g_announcements;

}  // namespace

void SwitchScreenReader(BOOL on, bool waitForAnnouncement) {
    SystemParametersInfoW(SPI_SETSCREENREADER, on, nullptr, SPIF_UPDATEINIFILE);
    std::erase_if(g_announcements, [](const UniqueKernelHandle& thread) {
        return WaitForSingleObject(thread.get(), 0) == WAIT_OBJECT_0;
    });
    if (HANDLE thread = CreateThread(nullptr, 0, AnnounceScreenReaderChange, nullptr, 0, nullptr))
        g_announcements.emplace_back(thread);
    if (waitForAnnouncement) WaitForScreenReaderAnnouncements(kFinalAnnouncementWaitMs);
}

void WaitForScreenReaderAnnouncements(DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    for (const UniqueKernelHandle& thread : g_announcements) {
        HANDLE handle = thread.get();
        for (;;) {
            const ULONGLONG spent = GetTickCount64() - start;
            const DWORD left = timeoutMs == INFINITE ? INFINITE
                               : spent >= timeoutMs  ? 0
                                                     : static_cast<DWORD>(timeoutMs - spent);
            // The broadcast comes to this thread's windows too: they answer meanwhile.
            if (MsgWaitForMultipleObjects(1, &handle, FALSE, left, QS_SENDMESSAGE) != WAIT_OBJECT_0 + 1) break;
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }
}

bool IsScreenReaderOn() {
    BOOL on = FALSE;
    return SystemParametersInfoW(SPI_GETSCREENREADER, 0, &on, 0) && on;
}

void CScreenReaderFlag::SwitchOn() {
    const bool on = IsScreenReaderOn();
    if (!m_bFound) {
        m_bFound = true;
        m_bWasOn = on;
    }
    if (on) return;
    SwitchScreenReader(TRUE);
    m_bSwitchedOn = true;
}

void CScreenReaderFlag::Release(bool waitForAnnouncement) {
    if (m_bSwitchedOn && !m_bWasOn) SwitchScreenReader(FALSE, waitForAnnouncement);
    m_bSwitchedOn = false;
}

bool KeepScreenReaderOn(CScreenReaderFlag& flag, HANDLE stopEvent, WPARAM wParam) {
    // Once stopping, the program's own switch-off must not be undone by its own notification.
    if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return false;
    if (wParam != SPI_SETSCREENREADER || IsScreenReaderOn()) return false;
    flag.SwitchOn();
    return true;
}
