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

// Removes the key under HKEY_CURRENT_USER when it holds no value and no key; true when it did.
bool DeleteKeyIfEmpty(const std::wstring& path) {
    DWORD subkeys = 0;
    DWORD values = 0;
    {
        UniqueHkey key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS ||
            RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                             nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return false;
    }
    return subkeys == 0 && values == 0 && RegDeleteKeyW(HKEY_CURRENT_USER, path.c_str()) == ERROR_SUCCESS;
}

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

CScreenReaderFlag::CScreenReaderFlag(std::wstring recordKeyPath)
    : m_strRecordKeyPath(std::move(recordKeyPath)) {}

void CScreenReaderFlag::GiveBackLeftOver() {
    DWORD type = REG_NONE;
    DWORD record = 0;
    DWORD bytes = sizeof(record);
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, m_strRecordKeyPath.c_str(), kScreenReaderRecordName,
                                        RRF_RT_ANY, &type, &record, &bytes);
    if (status == ERROR_FILE_NOT_FOUND) return;
    // A value of that name that is not the record (another type, another number) claims
    // nothing; it goes all the same.
    if (status == ERROR_SUCCESS && type == REG_DWORD && record == 1 && IsScreenReaderOn())
        SwitchScreenReader(FALSE);
    RemoveRecord();
}

void CScreenReaderFlag::SwitchOn() {
    const bool on = IsScreenReaderOn();
    if (!m_bFound) {
        m_bFound = true;
        m_bWasOn = on;
    }
    if (on) return;
    // Only a flag that the end gives back is recorded: one found on stays on after the end too.
    // Written first, so that no moment of the flag being on is left unrecorded; without the
    // record the flag still goes on, or the indicator would lose the carets it needs.
    if (!m_bWasOn) WriteRecord();
    SwitchScreenReader(TRUE);
    m_bSwitchedOn = true;
}

void CScreenReaderFlag::Release(bool waitForAnnouncement) {
    if (m_bSwitchedOn && !m_bWasOn) {
        SwitchScreenReader(FALSE, waitForAnnouncement);
        RemoveRecord();
    }
    m_bSwitchedOn = false;
}

bool CScreenReaderFlag::WriteRecord() const {
    UniqueHkey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_strRecordKeyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD record = 1;
    return RegSetValueExW(key.get(), kScreenReaderRecordName, 0, REG_DWORD,
                          reinterpret_cast<const BYTE*>(&record), sizeof(record)) == ERROR_SUCCESS;
}

void CScreenReaderFlag::RemoveRecord() const {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, m_strRecordKeyPath.c_str(), kScreenReaderRecordName);
    // A key made only for the record (a portable copy keeps its settings in its INI file, and a
    // first run has saved none yet) goes with it, and so does a parent left empty.
    std::wstring path = m_strRecordKeyPath;
    for (int level = 0; level < 2 && !path.empty(); ++level) {
        if (!DeleteKeyIfEmpty(path)) break;
        const size_t separator = path.rfind(L'\\');
        if (separator == std::wstring::npos) break;
        path.resize(separator);
    }
}

bool KeepScreenReaderOn(CScreenReaderFlag& flag, HANDLE stopEvent, WPARAM wParam) {
    // Once stopping, the program's own switch-off must not be undone by its own notification.
    if (stopEvent && WaitForSingleObject(stopEvent, 0) == WAIT_OBJECT_0) return false;
    if (wParam != SPI_SETSCREENREADER || IsScreenReaderOn()) return false;
    flag.SwitchOn();
    return true;
}
