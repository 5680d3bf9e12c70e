#pragma once
// The system's screen-reader flag. Applications that see it on report their caret through
// accessibility events, which is how the indicator learns where the caret is; so it stays on
// while the program runs, even when another program switches it off.
#include <windows.h>

#include <string>

// Sets the flag in the user profile at once and tells every window from another thread, waited
// for a little (never for a hung window) when `waitForAnnouncement`: at the end of the program.
void SwitchScreenReader(BOOL on, bool waitForAnnouncement = false);
// Waits up to `timeoutMs` for the announcements still going out (a test program waits for them
// all before it ends: under Wine a process that ends in the middle of a broadcast can hang).
void WaitForScreenReaderAnnouncements(DWORD timeoutMs);
bool IsScreenReaderOn();

// The flag as the program found it. A user of a real screen reader has it on before the program
// starts, and their screen reader and other programs rely on it: the program switches it off at
// the end only when it was off before and the program itself switched it on. One per process,
// so that the restarts of the main dialog in another interface language leave it alone.
//
// The flag lives in the user profile and outlives a program that ends without its teardown (a
// crash, "End task"): the value `kScreenReaderRecordName` (REG_DWORD 1) under the record key
// says that the flag is on because this program switched it on. It is written before the flag
// goes on and removed once the flag is given back; the next start (and the uninstaller) give
// back a flag the record still claims.
class CScreenReaderFlag {
public:
    // `recordKeyPath`: the key under HKEY_CURRENT_USER for the record (the settings key); the
    // key, and its parent, are removed when the record was all they held.
    explicit CScreenReaderFlag(std::wstring recordKeyPath);

    // The start of the program, before anything switches the flag: a record left by a run that
    // ended without giving the flag back gives it back now (switched off when on) and goes.
    void GiveBackLeftOver();
    // Switches the flag on unless it is on. The first call remembers how it was found.
    void SwitchOn();
    // The end of the program (or of the session): back off when this process switched it on
    // and it was off when found; otherwise left as it is. Further calls do nothing until the
    // next SwitchOn. The switch-off is waited for a little when `waitForAnnouncement` (at the
    // end of the program), not while the program goes on.
    void Release(bool waitForAnnouncement = true);

private:
    bool WriteRecord() const;
    void RemoveRecord() const;

    std::wstring m_strRecordKeyPath;
    bool m_bFound = false;        // the state as found has been read
    bool m_bWasOn = false;        // ... and it was on
    bool m_bSwitchedOn = false;   // this process switched it on since
};

inline constexpr wchar_t kScreenReaderRecordName[] = L"ScreenReaderSwitchedOn";

// A setting changed (WM_SETTINGCHANGE with `wParam`): when it was the screen-reader flag, it is
// now off and tracking has not stopped (`stopEvent` not signalled), switches it on again through
// `flag`. True when it did.
bool KeepScreenReaderOn(CScreenReaderFlag& flag, HANDLE stopEvent, WPARAM wParam);
