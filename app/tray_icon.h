#pragma once
// The program's icon in the notification area: added, changed and removed through the shell,
// brought back after a shell restart, and turning clicks into the context menu.
#include <windows.h>

// The message the shell sends on mouse activity over the icon; registered once per process.
UINT TrayNotifyMessage();
// The shell's announcement that the taskbar was (re)created.
UINT TaskbarCreatedMessage();

class CTrayIcon {
public:
    // Identifier 1, the window's small icon (else its big one) and its title as tooltip; adds the
    // icon, or changes it when already added. FALSE when the window has no icon or does not exist.
    BOOL InstallIcon();
    // At most 127 characters; null gives an empty tooltip.
    BOOL SetTooltipText(const wchar_t* pszText);
    // Borrows the handle: the caller keeps it alive while the icon shows it.
    BOOL SetIcon(HICON hIcon);
    // FALSE, and still marked installed, when the shell refuses.
    BOOL RemoveIcon();

protected:
    CTrayIcon() = default;
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;
    ~CTrayIcon() = default;

    // Sees every message of the owner window first and consumes none.
    void HandleTrayMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

    // A shell not ready yet (the program starts with Windows before the taskbar exists) refuses
    // the first add: the icon is added again on "TaskbarCreated" and every retry period, for
    // this many periods.
    UINT m_uRetryPeriodMs = 2000;
    int m_nRetriesLeft = 60;
    bool IsRetrying() const { return m_bRetrying; }

    virtual HWND TrayOwnerWindow() const = 0;
    // Pops up the context menu with its bottom-right corner at a screen point.
    virtual void ShowTrayMenu(POINT pt) = 0;

    UINT m_uID = 0;
    UINT m_uCallbackMessage = 0;
    HICON m_hIcon = nullptr;  // borrowed, never destroyed here
    WCHAR m_szTip[128] = {};
    BOOL m_bInstalled = FALSE;

private:
    HWND OwnerIfAlive() const;
    BOOL Notify(DWORD dwMessage);
    // Adds the icon that was refused; once it is added, retrying stops.
    void RetryAdd();
    void StopRetrying();
    static void CALLBACK OnRetryTimer(HWND hwnd, UINT, UINT_PTR idEvent, DWORD);

    bool m_bRefused = false;   // the shell refused the add and has not taken the icon since
    bool m_bRetrying = false;  // the retry timer runs
};
