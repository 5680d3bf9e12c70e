#include "app/tray_icon.h"

#include <shellapi.h>

#include <cwchar>

// The structure up to the balloon fields is all the icon needs; the shell takes that size as the
// version-3 layout, which every shell since Windows XP understands.
static_assert(NOTIFYICONDATAW_V3_SIZE == 968);

UINT TrayNotifyMessage() {
    static const UINT message = RegisterWindowMessageW(L"{407d42d2-30a8-4e30-a329-18bec2e35a9d}");
    return message;
}

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

HWND CTrayIcon::OwnerIfAlive() const {
    HWND hwnd = TrayOwnerWindow();
    return hwnd && IsWindow(hwnd) ? hwnd : nullptr;
}

BOOL CTrayIcon::Notify(DWORD dwMessage) {
    HWND hwnd = OwnerIfAlive();
    if (!hwnd) return FALSE;
    NOTIFYICONDATAW nid{};
    nid.cbSize = NOTIFYICONDATAW_V3_SIZE;
    nid.hWnd = hwnd;
    nid.uID = m_uID;
    if (dwMessage != NIM_DELETE) {
        // No NIM_SETVERSION: the callback's lParam stays the mouse message itself.
        nid.uFlags = NIF_MESSAGE;
        nid.uCallbackMessage = m_uCallbackMessage;
        if (m_hIcon) {
            nid.uFlags |= NIF_ICON;
            nid.hIcon = m_hIcon;
        }
        if (m_szTip[0]) {
            nid.uFlags |= NIF_TIP;
            wcsncpy(nid.szTip, m_szTip, ARRAYSIZE(nid.szTip) - 1);
        }
    }
    const BOOL accepted = Shell_NotifyIconW(dwMessage, &nid);
    if (dwMessage == NIM_ADD) m_bInstalled = accepted;
    if (dwMessage == NIM_DELETE && accepted) m_bInstalled = FALSE;
    return accepted;
}

BOOL CTrayIcon::InstallIcon() {
    HWND hwnd = OwnerIfAlive();
    if (!hwnd) return FALSE;
    m_uID = 1;
    m_uCallbackMessage = TrayNotifyMessage();
    m_hIcon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_SMALL, 0));
    if (!m_hIcon) m_hIcon = reinterpret_cast<HICON>(SendMessageW(hwnd, WM_GETICON, ICON_BIG, 0));
    if (!m_hIcon) return FALSE;
    GetWindowTextW(hwnd, m_szTip, ARRAYSIZE(m_szTip));
    if (m_bInstalled) return Notify(NIM_MODIFY);
    if (Notify(NIM_ADD)) return TRUE;
    m_bRefused = true;
    // The timer calls its own procedure, so the owner's WM_TIMER handling never sees it; its id
    // is this object, which outlives the owner window and with it the timer.
    if (!m_bRetrying && m_nRetriesLeft > 0 &&
        SetTimer(hwnd, reinterpret_cast<UINT_PTR>(this), m_uRetryPeriodMs, OnRetryTimer))
        m_bRetrying = true;
    return FALSE;
}

void CALLBACK CTrayIcon::OnRetryTimer(HWND, UINT, UINT_PTR idEvent, DWORD) {
    auto* self = reinterpret_cast<CTrayIcon*>(idEvent);
    self->RetryAdd();
    if (self->m_bRetrying && --self->m_nRetriesLeft <= 0) self->StopRetrying();
}

void CTrayIcon::RetryAdd() {
    if (!m_bRefused || !m_hIcon || !Notify(NIM_ADD)) return;
    m_bRefused = false;
    StopRetrying();
}

void CTrayIcon::StopRetrying() {
    if (!m_bRetrying) return;
    m_bRetrying = false;
    if (HWND hwnd = OwnerIfAlive()) KillTimer(hwnd, reinterpret_cast<UINT_PTR>(this));
}

BOOL CTrayIcon::SetTooltipText(const wchar_t* pszText) {
    m_szTip[0] = L'\0';
    if (pszText) wcsncat(m_szTip, pszText, ARRAYSIZE(m_szTip) - 1);
    return Notify(NIM_MODIFY);
}

BOOL CTrayIcon::SetIcon(HICON hIcon) {
    m_hIcon = hIcon;
    return Notify(NIM_MODIFY);
}

BOOL CTrayIcon::RemoveIcon() {
    return Notify(NIM_DELETE);
}

void CTrayIcon::HandleTrayMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    if (uMsg == WM_DESTROY) {
        StopRetrying();
        if (m_bInstalled) RemoveIcon();
    } else if (uMsg == WM_SIZE) {
        if (wParam == SIZE_MINIMIZED && m_bInstalled) ShowWindow(TrayOwnerWindow(), SW_HIDE);
    } else if (uMsg == TaskbarCreatedMessage() && uMsg != 0) {
        // The restarted shell has forgotten the icon. Anyone may broadcast this message while
        // the shell still shows the icon: the add is then refused, and the icon is ours as long
        // as the shell accepts a change to it.
        if (m_bInstalled && m_hIcon && !Notify(NIM_ADD)) m_bInstalled = Notify(NIM_MODIFY);
        // A shell that refused the first add is ready now, also after the retries gave up.
        else if (!m_bInstalled && m_bRefused) RetryAdd();
    } else if (uMsg == m_uCallbackMessage && uMsg != 0) {
        if (!m_bInstalled || wParam != m_uID || !OwnerIfAlive()) return;
        POINT pt{};
        GetCursorPos(&pt);
        if (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP) ShowTrayMenu(pt);
    }
}
