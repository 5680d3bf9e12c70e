#include "tracking/screen_reader.h"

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

}  // namespace

void SwitchScreenReader(BOOL on, bool waitForAnnouncement) {
    SystemParametersInfoW(SPI_SETSCREENREADER, on, nullptr, SPIF_UPDATEINIFILE);
    UniqueKernelHandle thread(CreateThread(nullptr, 0, AnnounceScreenReaderChange, nullptr, 0, nullptr));
    if (thread && waitForAnnouncement) WaitForSingleObject(thread.get(), kFinalAnnouncementWaitMs);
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

void CScreenReaderFlag::Release() {
    if (m_bSwitchedOn && !m_bWasOn) SwitchScreenReader(FALSE, true);
    m_bSwitchedOn = false;
}

bool KeepScreenReaderOn(CScreenReaderFlag& flag, HANDLE stopEvent, WPARAM wParam) {
    // Once stopping, the program's own switch-off must not be undone by its own notification.
    if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return false;
    if (wParam != SPI_SETSCREENREADER || IsScreenReaderOn()) return false;
    flag.SwitchOn();
    return true;
}
