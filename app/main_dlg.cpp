#include "app/main_dlg.h"

#include "app/autorun.h"
#include "app/messages.h"
#include "app/ui_languages.h"
#include "framework/app_module.h"
#include "hook/layoutwatch.h"
#include "render/acronym_icon_maps.h"
#include "render/flag_icons.h"
#include "res/resource.h"

CMainDlg* g_pMainDlg = nullptr;

namespace {

template <typename Fn>
Fn ResolveProc(HMODULE hModule, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(hModule, name)));
}

void CenterInWorkArea(HWND hwnd) {
    RECT rc{};
    MONITORINFO mi{sizeof(mi)};
    if (!GetWindowRect(hwnd, &rc) ||
        !GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi))
        return;
    const RECT& work = mi.rcWork;
    const int x = work.left + ((work.right - work.left) - (rc.right - rc.left)) / 2;
    const int y = work.top + ((work.bottom - work.top) - (rc.bottom - rc.top)) / 2;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CMainDlg::CMainDlg() {
    // Later: create the watcher thread suspended, handing it &m_hStopEvent and &m_hCaretEvent.
    LoadSettingsValues(m_settings, *this, [this] { RegisterAutorun(TRUE); });
    m_mapUILanguages = BuildUILanguages(GetModuleHandleW(nullptr));
    if (!m_mapUILanguages.contains(m_wLanguageID)) m_wLanguageID = kFallbackLanguage;
    BuildLayoutList();
    // Until the first poll, the language with the lowest id stands for the current layout.
    m_hklCurrent = m_mapAbbrevNames.empty()
                       ? nullptr
                       : reinterpret_cast<HKL>(static_cast<UINT_PTR>(m_mapAbbrevNames.begin()->first));
    CreateAcronymIcons(m_crIconAcronym, m_crBKIconAcronym);
    LoadFlagIcons();
}

CMainDlg::~CMainDlg() {
    m_mapFlagIconsLarge.clear();
    m_mapFlagIconsSmall.clear();
    m_mapTextIconsSmall.clear();
    m_mapTextIconsLarge.clear();
    SaveSettingsValues(m_settings, *this);
    // Later: close the watcher thread's handle.
    if (m_bInstalled && m_hWnd && IsWindow(m_hWnd)) RemoveIcon();
    m_hIcon = nullptr;
}

HWND CMainDlg::Create(HWND hwndParent, LPARAM initParam) {
    if (!m_pTemplate)
        m_pTemplate = static_cast<const DLGTEMPLATE*>(LoadLangResource(RT_DIALOG, IDD_MAINDLG));
    if (!m_pTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    return CDialog::Create(m_pTemplate, hwndParent, initParam);
}

BOOL CMainDlg::PreTranslateMessage(MSG* pMsg) {
    return IsDialogMessageW(m_hWnd, pMsg);
}

const void* CMainDlg::LoadLangResource(LPCWSTR type, WORD id) const {
    return ::LoadLangResource(GetModuleHandleW(nullptr), m_wLanguageID, type, id);
}

std::wstring CMainDlg::LoadLangString(UINT id) const {
    return ::LoadLangString(GetModuleHandleW(nullptr), m_wLanguageID, id);
}

void CMainDlg::RegisterAutorun(BOOL bOn) {
    ::RegisterAutorun(bOn);
}

BOOL CMainDlg::IsAutorunRegistered() const {
    return ::IsAutorunRegistered();
}

void CMainDlg::BuildLayoutList() {
    m_mapAbbrevNames.clear();
    m_mapAbbrevNames = LoadedLayoutTable();
}

void CMainDlg::CreateAcronymIcons(DWORD crText, DWORD crBackground) {
    m_mapTextIconsSmall.clear();
    m_mapTextIconsLarge.clear();
    m_mapTextIconsSmall = DrawAcronymIcons(m_mapAbbrevNames, false, crText, crBackground);
    m_mapTextIconsLarge = DrawAcronymIcons(m_mapAbbrevNames, true, crText, crBackground);
}

void CMainDlg::LoadFlagIcons() {
    FlagIcons flags = LoadFlagIconMaps(m_mapAbbrevNames, ProgramIconFolder(), g_appModule.Instance());
    m_mapFlagIconsSmall = std::move(flags.small);
    m_mapFlagIconsLarge = std::move(flags.large);
}

void CMainDlg::RefreshIndicator(HKL hklLayout, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge,
                                BYTE alpha) {
    if (!hklLayout) return;
    const LayoutKey key = LayoutKeyOf(reinterpret_cast<UINT_PTR>(hklLayout));

    // The tray always gets the small picture, and gets it even when the window is gone.
    if (m_bViewTrayLang == 1) {
        if (HICON icon = FindIcon(bViewFlag ? m_mapFlagIconsSmall : m_mapTextIconsSmall, key)) SetIcon(icon);
    }

    if (!pWnd || !pWnd->Hwnd() || !IsWindow(pWnd->Hwnd())) return;
    const IconMap& map = bViewFlag ? (bViewLarge ? m_mapFlagIconsLarge : m_mapFlagIconsSmall)
                                   : (bViewLarge ? m_mapTextIconsLarge : m_mapTextIconsSmall);
    if (HICON icon = FindIcon(map, key)) pWnd->PaintIcon(icon, alpha);
}

void CMainDlg::CreateIndicator() {
    auto indicator = std::make_unique<CIndicatorWnd>();
    const RECT rc{0, 0, CIndicatorWnd::kSize, CIndicatorWnd::kSize};
    indicator->Create(nullptr, rc, L"", CIndicatorWnd::kStyle, CIndicatorWnd::kExStyle);
    // It appears only next to a caret, which the tracking reports later.
    if (indicator->Hwnd()) ShowWindow(indicator->Hwnd(), SW_HIDE);
    m_pIndicator = std::move(indicator);
}

std::optional<LRESULT> CMainDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    HandleTrayMessage(uMsg, wParam, lParam);

    switch (uMsg) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_DESTROY: return OnDestroy();
    case WM_TIMER: return OnTimer();  // whatever the timer id
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: return OnMinimize();
        case IDCANCEL:  // also WM_CLOSE, which the default dialog processing turns into IDCANCEL
        case ID_APP_EXIT: return OnQuit();
        case ID_SETTINGS: return OnSettings();
        }
        return std::nullopt;
    case UM_SET_UI_LANGUAGE: return OnSetUILanguage(LOWORD(wParam));
    case UM_CARET_RECT: return OnCaretRect(wParam, lParam);
    case UM_CONSOLE_CARET: return OnConsoleCaret(wParam, lParam);
    case UM_HIDE_INDICATOR: return OnHideIndicator();
    case WM_SETTINGCHANGE: return OnSettingChange(wParam);
    }
    return std::nullopt;
}

bool CMainDlg::ResolveConsoleFunctions() {
    m_hKernel32.reset(LoadLibraryW(L"kernel32"));
    if (!m_hKernel32) return false;
    m_pfnGetConsoleKeyboardLayoutNameW = ResolveProc<PfnGetConsoleKeyboardLayoutNameW>(
        m_hKernel32.get(), "GetConsoleKeyboardLayoutNameW");
    if (!m_pfnGetConsoleKeyboardLayoutNameW) return false;
    // Missing on the oldest systems; the shell hook library stands in for it there.
    m_pfnAttachConsole = ResolveProc<PfnAttachConsole>(m_hKernel32.get(), "AttachConsole");
    m_pfnFreeConsole = ResolveProc<PfnFreeConsole>(m_hKernel32.get(), "FreeConsole");
    return true;
}

void CMainDlg::SetWindowIcons() {
    const HINSTANCE hInstance = g_appModule.Instance();
    m_hIconBig.reset(static_cast<HICON>(
        LoadImageW(hInstance, MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON,
                   GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR)));
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIconBig.get()));
    m_hIconSmall.reset(static_cast<HICON>(
        LoadImageW(hInstance, MAKEINTRESOURCEW(IDI_MAINICON), IMAGE_ICON,
                   GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIconSmall.get()));
}

LRESULT CMainDlg::FailStartup() {
    DestroyWindow(m_hWnd);
    PostQuitMessage(0);
    return FALSE;
}

LRESULT CMainDlg::OnInitDialog() {
    if (!ResolveConsoleFunctions()) return FailStartup();
    m_cs.Init();
    m_hStopEvent.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!m_hStopEvent) return FailStartup();
    m_hCaretEvent.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    if (!m_hCaretEvent) return FailStartup();
    if (CMessageLoop* pLoop = g_appModule.GetMessageLoop()) pLoop->AddMessageFilter(this);

    SetWindowIcons();
    InstallIcon();
    SetTooltipText(LoadLangString(IDS_TRAY_TIP).c_str());
    CenterInWorkArea(m_hWnd);

    if (!m_pfnAttachConsole && !SetHook()) return FailStartup();
    // Later: switch the screen-reader flag on (SPI_SETSCREENREADER, TRUE, update and broadcast).
    // Later: install the window-event hook for EVENT_CONSOLE_CARET to EVENT_OBJECT_LOCATIONCHANGE,
    //        out of context, skipping this process, into m_hWinEventHook; failure: FailStartup().
    // Later: start timer 0 at 300 ms; failure: FailStartup().
    CreateIndicator();
    // Later: resume the watcher thread.
    return TRUE;
}

LRESULT CMainDlg::OnDestroy() {
    // The tray icon is already gone: HandleTrayMessage saw WM_DESTROY first.
    if (m_pIndicator) {
        if (HWND hwnd = m_pIndicator->Hwnd(); hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        m_pIndicator.reset();
    }
    // Later: remove the window-event hook m_hWinEventHook.
    UnSetHook();  // also when SetHook was never called
    // Lets every desktop process with the hook library mapped notice the hook is gone and
    // unload it.
    PostMessageW(HWND_BROADCAST, WM_NULL, 0, 0);
    KillTimer(m_hWnd, 0);
    if (CMessageLoop* pLoop = g_appModule.GetMessageLoop()) pLoop->RemoveMessageFilter(this);
    if (m_hStopEvent) {
        SetEvent(m_hStopEvent.get());
        // Later: resume the watcher thread (it may never have run) and wait for it to end,
        //        before the events and the lock below go away.
        m_hStopEvent.reset();
    }
    m_hCaretEvent.reset();
    m_cs.Term();
    m_pfnGetConsoleKeyboardLayoutNameW = nullptr;
    m_pfnAttachConsole = nullptr;
    m_pfnFreeConsole = nullptr;
    m_hKernel32.reset();
    // Later: switch the screen-reader flag off (SPI_SETSCREENREADER, FALSE, update and broadcast).
    return 0;
}

LRESULT CMainDlg::OnTimer() {
    // Later: one tick of the foreground window and layout poll.
    return 0;
}

LRESULT CMainDlg::OnMinimize() {
    // While the tray icon is installed, its WM_SIZE handling hides the window again.
    ShowWindow(m_hWnd, SW_MINIMIZE);
    return 0;
}

LRESULT CMainDlg::OnQuit() {
    DestroyWindow(m_hWnd);
    PostQuitMessage(0);
    return 0;
}

LRESULT CMainDlg::OnSettings() {
    // Later: run the settings dialog modally.
    return 0;
}

LRESULT CMainDlg::OnSetUILanguage(WORD wLanguageID) {
    if (!m_mapUILanguages.contains(wLanguageID)) return 0;
    m_wLanguageID = wLanguageID;
    DestroyWindow(m_hWnd);
    PostQuitMessage(RESTART_EXIT_CODE);
    return 0;
}

LRESULT CMainDlg::OnCaretRect(WPARAM wParam, LPARAM lParam) {
    // Each field is a signed 16-bit value: carets left of or above the primary display are
    // negative.
    const int left = static_cast<SHORT>(LOWORD(wParam));
    const int top = static_cast<SHORT>(HIWORD(wParam));
    const int width = static_cast<SHORT>(LOWORD(lParam));
    const int height = static_cast<SHORT>(HIWORD(lParam));
    m_rcCaret = {left, top, left + width, top + height};
    // Later: PlaceIndicator with a copy of m_rcCaret.
    return 0;
}

LRESULT CMainDlg::OnConsoleCaret(WPARAM, LPARAM) {
    // Later: convert the caret cell into pixels in m_rcCaret and PlaceIndicator with a copy.
    return 0;
}

LRESULT CMainDlg::OnHideIndicator() {
    // Later: when m_bCaretShown (read under m_cs) is FALSE, hide the indicator window.
    return 0;
}

LRESULT CMainDlg::OnSettingChange(WPARAM) {
    // Later: switch the screen-reader flag on again when another program turned it off.
    return 0;
}
