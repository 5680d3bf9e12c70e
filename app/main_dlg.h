#pragma once
// The hidden main dialog: owns everything one iteration of the program builds, and routes the
// messages that drive it. Its window is never shown.
#include <windows.h>

#include <map>
#include <optional>
#include <string>

#include "app/tray_icon.h"
#include "framework/critical_section.h"
#include "framework/dialog.h"
#include "framework/message_loop.h"
#include "framework/unique_handle.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"

class CMainDlg : public CDialog, public CMessageFilter, public CTrayIcon, public SettingsValues {
public:
    using PfnGetConsoleKeyboardLayoutNameW = BOOL(WINAPI*)(LPWSTR);
    using PfnAttachConsole = BOOL(WINAPI*)(DWORD);
    using PfnFreeConsole = BOOL(WINAPI*)();

    // Loads the settings values and builds everything that needs no window.
    CMainDlg();
    // Saves the settings values.
    ~CMainDlg() override;

    // The modeless hidden dialog; null when it cannot be made or its start-up failed.
    HWND Create(HWND hwndParent, LPARAM initParam);

    BOOL PreTranslateMessage(MSG* pMsg) override;

    // Resources and strings in the interface language, else in English.
    const void* LoadLangResource(LPCWSTR type, WORD id) const;
    std::wstring LoadLangString(UINT id) const;

    void ShowTrayMenu(POINT pt) override;

    void RegisterAutorun(BOOL bOn);
    BOOL IsAutorunRegistered() const;

    CSettingsStore m_settings;
    UniqueHmodule m_hKernel32;
    PfnAttachConsole m_pfnAttachConsole = nullptr;
    PfnFreeConsole m_pfnFreeConsole = nullptr;
    PfnGetConsoleKeyboardLayoutNameW m_pfnGetConsoleKeyboardLayoutNameW = nullptr;
    // Later: m_hWinEventHook, the caret window-event hook.
    std::map<WORD, std::wstring> m_mapUILanguages;
    // Later: m_mapAbbrevNames and the four icon maps (flag and text icons, small and large).
    // Later: m_pIndicator, the indicator window; m_pSettingsDlg while the settings dialog runs.
    UniqueKernelHandle m_hStopEvent;
    // Later: m_watcher, the watcher thread, created suspended by the constructor.
    // Later: the foreground-window state of the layout poll, with m_hklCurrent.
    UniqueKernelHandle m_hCaretEvent;
    CCriticalSection m_cs;  // guards m_bCaretShown and m_hCaretWnd
    BOOL m_bCaretShown = FALSE;
    HWND m_hCaretWnd = nullptr;
    // Later: the console geometry of the console caret.
    RECT m_rcCaret{};

protected:
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    HWND TrayOwnerWindow() const override { return m_hWnd; }

private:
    LRESULT OnInitDialog();
    LRESULT OnDestroy();
    LRESULT OnTimer();
    LRESULT OnMinimize();
    LRESULT OnQuit();
    LRESULT OnSettings();
    LRESULT OnSetUILanguage(WORD wLanguageID);
    LRESULT OnCaretRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnConsoleCaret(WPARAM wParam, LPARAM lParam);
    LRESULT OnHideIndicator();
    LRESULT OnSettingChange(WPARAM wParam);

    // A start-up step failed: the window goes (its teardown releases what exists) and the
    // program ends quietly.
    LRESULT FailStartup();
    bool ResolveConsoleFunctions();
    void SetWindowIcons();

    const DLGTEMPLATE* m_pTemplate = nullptr;  // found on the first creation, reused after
    UniqueHicon m_hIconBig;                    // the window's icons; the tray borrows the small one
    UniqueHicon m_hIconSmall;
};

// The one live main dialog, between its construction and deletion by the entry point; the
// window-event callback has no other way to reach it.
extern CMainDlg* g_pMainDlg;
