#include "app/main_dlg.h"

#include "app/autorun.h"
#include "app/diagnosis.h"
#include "app/diagnosis_command.h"
#include "app/messages.h"
#include "app/ui_languages.h"
#include "framework/app_module.h"
#include "framework/dpi.h"
#include "hook/layoutwatch.h"
#include "render/acronym_icon_maps.h"
#include "render/flag_icons.h"
#include "render/scaled_icons.h"
#include "res/resource.h"
#include "tracking/caps_lock_state.h"
#include "tracking/caret_event.h"
#include "tracking/caret_fact.h"
#include "tracking/caret_loss.h"
#include "tracking/caret_message.h"
#include "tracking/indicator_position.h"
#include "geometry/indicator_side.h"
#include "tracking/place_indicator.h"
#include "tracking/screen_rect_win32.h"
#include "tracking/screen_reader.h"
#include "ui/settings_dlg.h"

CMainDlg* g_pMainDlg = nullptr;
// Its record sits beside the registry settings, also for a copy whose settings are in its INI
// file: the flag is the user profile's, and whichever copy of the user starts next (or the
// uninstaller) has to find the record.
CScreenReaderFlag g_screenReader{std::wstring(L"Software\\") + kVendorKeyName + L"\\" + kProductName};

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

CMainDlg::CMainDlg(const SettingsValues* restartValues) {
    LoadSettingsValues(m_settings, *this, [this] { RegisterAutorun(TRUE); });
    if (restartValues) static_cast<SettingsValues&>(*this) = *restartValues;
    m_mapUILanguages = BuildUILanguages(GetModuleHandleW(nullptr));
    m_wLanguageID = ResolveUILanguage(m_mapUILanguages, m_wLanguageID);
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
    // The dialog manager is for the keyboard (this dialog is never shown); every other message,
    // the tick's timer above all, goes the plain way.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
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
    m_vecLayoutIds = LoadedLayoutIds();
}

void CMainDlg::CreateAcronymIcons(DWORD crText, DWORD crBackground) {
    CreateAcronymIcons(crText, crBackground, m_mapLayoutLooks);
}

void CMainDlg::CreateAcronymIcons(DWORD crText, DWORD crBackground, const LayoutLooks& looks) {
    // The tray may be showing one of the icons about to go. It is handed the new picture of the
    // same layout (or the program's icon), so that it never keeps a destroyed handle, which it
    // would give the shell again after a shell restart.
    // A picture with the Caps Lock mark goes too (its bar has the text colour): the tray then gets
    // the new twin of what it showed.
    const HICON trayMarkSource = m_capsLockIcons.SourceOf(m_hIcon);
    const HICON trayPicture = trayMarkSource ? trayMarkSource : m_hIcon;
    std::optional<LayoutId> trayKey = m_scaledIcons.TextIconKey(trayPicture);
    for (const IconMap* map : {&m_mapTextIconsSmall, &m_mapTextIconsLarge})
        for (const auto& [key, icon] : *map)
            if (trayPicture && icon.get() == trayPicture) trayKey = key;

    m_capsLockIcons.SetColour(crText);
    m_mapTextIconsSmall.clear();
    m_mapTextIconsLarge.clear();
    m_scaledIcons.ClearText();
    m_textLooks = BuildTextLooks(m_vecLayoutIds, m_mapAbbrevNames, looks, crText, crBackground);
    m_mapTextIconsSmall = DrawTextIcons(m_textLooks, kIndicatorSideSmall);
    m_mapTextIconsLarge = DrawTextIcons(m_textLooks, kIndicatorSideLarge);

    if (trayKey) {
        HICON redrawn = FindLayoutIcon(IconsAt(FALSE, ScaledIndicatorSide(false, PrimaryMonitorDpi())), *trayKey);
        if (redrawn && trayMarkSource) redrawn = Shown(redrawn);
        SetIcon(redrawn ? redrawn : m_hIconSmall.get());
    } else if (trayMarkSource) {
        // A flag with the mark: the same flag, its bar in the new colour (or without the mark,
        // when it is no longer wanted).
        SetIcon(Shown(trayMarkSource));
    }
}

void CMainDlg::LoadFlagIcons() {
    FlagIcons flags = LoadFlagIconMaps(m_mapAbbrevNames, ProgramIconFolder(), g_appModule.Instance());
    m_mapFlagIconsSmall = std::move(flags.small);
    m_mapFlagIconsLarge = std::move(flags.large);
}

const IconMap& CMainDlg::IconsAt(BOOL bViewFlag, int side) {
    if (side == kIndicatorSideSmall) return bViewFlag ? m_mapFlagIconsSmall : m_mapTextIconsSmall;
    if (side == kIndicatorSideLarge) return bViewFlag ? m_mapFlagIconsLarge : m_mapTextIconsLarge;
    if (bViewFlag) return m_scaledIcons.Flags(side, m_mapAbbrevNames, ProgramIconFolder(), g_appModule.Instance());
    return m_scaledIcons.Text(side, m_textLooks);
}

HICON CMainDlg::Shown(HICON source) {
    if (!source || !CapsMarkWanted()) return source;
    const HICON marked = m_capsLockIcons.Marked(source);
    return marked ? marked : source;
}

void CMainDlg::RefreshIndicator(HKL hklLayout, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge,
                                BYTE alpha) {
    if (!hklLayout) return;
    const UINT_PTR layout = reinterpret_cast<UINT_PTR>(hklLayout);

    // The tray always gets the small picture, at the size of the notification area's display,
    // and gets it even when the window is gone.
    const HICON trayPicture = m_bViewTrayLang == 1
                                  ? ModePicture(bViewFlag, ScaledIndicatorSide(false, PrimaryMonitorDpi()), layout)
                                  : nullptr;
    const bool window = pWnd && pWnd->Hwnd() && IsWindow(pWnd->Hwnd());
    const HICON windowPicture =
        window ? ModePicture(bViewFlag, ScaledIndicatorSide(bViewLarge != 0, pWnd->Dpi()), layout) : nullptr;
    // Twins of other layouts, views and sizes go; the one the tray still borrows stays until the
    // tray has another picture.
    m_capsLockIcons.KeepOnly({trayPicture, windowPicture, m_hIcon});
    m_modeIcons.KeepOnly({trayPicture, windowPicture, m_hIcon, m_capsLockIcons.SourceOf(m_hIcon)});
    m_bCapsMarkShown = CapsMarkWanted();
    if (trayPicture) SetIcon(Shown(trayPicture));
    PaintIndicator(layout, pWnd, bViewFlag, bViewLarge, alpha);
}

void CMainDlg::ShowPreview(HKL hklShown, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge, BYTE alpha) {
    RefreshIndicator(m_hklCurrent, nullptr, bViewFlag, bViewLarge, alpha);
    const HKL shown = hklShown ? hklShown : m_hklCurrent;
    if (shown) PaintIndicator(reinterpret_cast<UINT_PTR>(shown), pWnd, bViewFlag, bViewLarge, alpha);
}

void CMainDlg::PaintIndicator(UINT_PTR layout, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge, BYTE alpha) {
    if (!pWnd || !pWnd->Hwnd() || !IsWindow(pWnd->Hwnd())) return;
    const int side = ScaledIndicatorSide(bViewLarge != 0, pWnd->Dpi());
    if (HICON icon = LayoutPicture(bViewFlag, side, layout)) pWnd->PaintIcon(icon, alpha);
}

void CMainDlg::FollowDisplayDpi(const RECT& rc) {
    if (!m_pIndicator || !m_pIndicator->Hwnd()) return;
    const UINT dpi = DpiAtRect(rc);
    if (dpi == m_pIndicator->Dpi()) return;
    m_pIndicator->SetDpi(dpi);
    RepaintIndicator();
}

void CMainDlg::RepaintIndicator() {
    if (m_hklLast)
        PaintIndicator(reinterpret_cast<UINT_PTR>(m_hklLast), m_pIndicator.get(), m_bViewFlag, m_bViewLarge,
                       IndicatorAlpha());
}

void CMainDlg::CreateIndicator() {
    auto indicator = std::make_unique<CIndicatorWnd>();
    // Sized for the primary display: with one display, or several of one DPI, it never changes.
    indicator->CreateForDpi(nullptr, PrimaryMonitorDpi(), CIndicatorWnd::kExStyle);
    // It appears only next to a caret, which the tracking reports later.
    if (indicator->Hwnd()) ShowWindow(indicator->Hwnd(), SW_HIDE);
    m_pIndicator = std::move(indicator);
}

std::optional<LRESULT> CMainDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    HandleTrayMessage(uMsg, wParam, lParam);

    switch (uMsg) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_DESTROY: return OnDestroy();
    case WM_TIMER: return OnTimer();  // sent; the tracking timer's own come via OnTrackingTimer
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: return OnMinimize();
        case IDCANCEL:  // also WM_CLOSE, which the default dialog processing turns into IDCANCEL
        case ID_APP_EXIT: return OnQuit();
        case ID_SETTINGS: return OnSettings();
        // On a thread of its own; a second one while it runs does nothing.
        case ID_DIAGNOSE: StartDiagnosis(kDiagnosisDefaultSeconds, m_wLanguageID); return 0;
        }
        return std::nullopt;
    case UM_SET_UI_LANGUAGE: return OnSetUILanguage(LOWORD(wParam));
    case UM_CARET_RECT: return OnCaretRect(wParam, lParam);
    case UM_CONSOLE_READ: return OnConsoleRead(wParam);
    case UM_CARET_FACT: return OnCaretFact(wParam, lParam);
    case UM_INPUT_MODE: return OnInputMode(wParam, lParam);
    case UM_HIDE_INDICATOR: return OnHideIndicator();
    case UM_POINTER_MOVED: return OnPointerMoved();
    case WM_SETTINGCHANGE: return OnSettingChange(wParam);
    case WM_ENDSESSION: return OnEndSession(wParam);
    case WM_DPICHANGED:
    case WM_DISPLAYCHANGE: return OnDisplayChange();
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
    // Applications report their caret through accessibility events only to a screen reader;
    // the user may keep the flag out of Orvane's hands, at the price of those carets.
    if (m_bScreenReaderMode) g_screenReader.SwitchOn();
    if (!m_tracking.Start(m_hWnd, m_caret.Generation())) return FailStartup();
    if (m_pfnAttachConsole && !m_consoleReader.Start(Console(), m_hWnd)) return FailStartup();
    if (!SetTimer(m_hWnd, kTrackingTimerId, kTrackingPeriodMs, OnTrackingTimer)) return FailStartup();
    CreateIndicator();
    m_away.SetRules(m_bHideFullScreen != FALSE, m_strExcludedPrograms);
    // The first layout the tick finds is the first change; the pointer is taken up there too.
    m_moment.SetShowFor(m_nShowForMs);
    m_watcher.Resume();
    return TRUE;
}

LRESULT CMainDlg::OnDestroy() {
    // The tray icon is already gone: HandleTrayMessage saw WM_DESTROY first.
    if (m_pIndicator) {
        if (HWND hwnd = m_pIndicator->Hwnd(); hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        m_pIndicator.reset();
    }
    // Whatever a thread left behind still posts goes to a window that is gone.
    m_tracking.Stop();
    m_consoleReader.Stop();
    UnSetHook();  // also when SetHook was never called
    // Lets every desktop process with the hook library mapped notice the hook is gone and
    // unload it.
    PostMessageW(HWND_BROADCAST, WM_NULL, 0, 0);
    KillTimer(m_hWnd, kTrackingTimerId);
    KillTimer(m_hWnd, kMomentTimerId);
    if (CMessageLoop* pLoop = g_appModule.GetMessageLoop()) pLoop->RemoveMessageFilter(this);
    if (m_hStopEvent) {
        SetEvent(m_hStopEvent.get());
        // It may never have run when start-up failed part-way; it must end before the events
        // and the lock below go away.
        m_watcher.Resume();
        m_watcher.Join();
        m_hStopEvent.reset();
    }
    m_hCaretEvent.reset();
    m_pfnGetConsoleKeyboardLayoutNameW = nullptr;
    m_pfnAttachConsole = nullptr;
    m_pfnFreeConsole = nullptr;
    m_hKernel32.reset();
    // The screen-reader flag stays as it is: a restart in another language switches it on again
    // at once, and the entry point releases it after the last iteration.
    return 0;
}

ConsoleFunctions CMainDlg::Console() const {
    return {m_pfnAttachConsole, m_pfnFreeConsole, m_pfnGetConsoleKeyboardLayoutNameW};
}

int CMainDlg::PlaceIndicator(RECT rc, const POINT* onMonitorOf, bool recheckAway) {
    // Whether the indicator may show over the window in front is settled first: it may have come
    // to the front since the last tick, or gone full screen with no move reported yet (or none at
    // all, as under Wine), so its rectangle is asked for again.
    if (const HWND foreground = GetForegroundWindow()) {
        if (recheckAway) m_away.WindowMayHaveMoved();
        m_away.Check(foreground, m_tracking.Counts().moves);
    }
    if (m_away.IsAway() || !m_moment.Visible()) {
        HideIndicator();
        return 0;
    }
    // Within one monitor this finds the DPI unchanged and draws nothing.
    FollowDisplayDpi(onMonitorOf ? RECT{onMonitorOf->x, onMonitorOf->y, onMonitorOf->x + 1, onMonitorOf->y + 1} : rc);
    const UINT dpi = m_pIndicator ? m_pIndicator->Dpi() : kBaseDpi;
    return ::PlaceIndicator(m_pIndicator ? m_pIndicator->Hwnd() : nullptr, rc, m_eIconPosition,
                            ScaledIndicatorSide(m_bViewLarge != 0, dpi), onMonitorOf);
}

bool CMainDlg::IndicatorVisible() const {
    return m_pIndicator && m_pIndicator->Hwnd() && IsWindowVisible(m_pIndicator->Hwnd());
}

void CMainDlg::FollowCapsLock() {
    // Asked only while the mark is wanted: the toggle is a question to the system on every tick.
    m_bCapsLockOn = m_bShowCapsLock && IsCapsLockOn();
    // Once per change: the layout step repaints a new layout with the mark as it then is.
    if (CapsMarkWanted() != m_bCapsMarkShown && m_hklLast) {
        RefreshIndicator(m_hklLast, m_pIndicator.get(), m_bViewFlag, m_bViewLarge, IndicatorAlpha());
        StartMoment();
    }
}

void CMainDlg::ShowLayout(HKL layout) {
    m_hklCurrent = layout;
    // Once per change; 0 is remembered too, so the next real layout repaints again.
    if (m_hklCurrent != m_hklLast) {
        m_hklLast = m_hklCurrent;
        RefreshIndicator(m_hklCurrent, m_pIndicator.get(), m_bViewFlag, m_bViewLarge, IndicatorAlpha());
        if (m_hklCurrent) StartMoment();
    }
}

void CMainDlg::HideIndicator() {
    if (m_pIndicator && m_pIndicator->Hwnd() && IsWindowVisible(m_pIndicator->Hwnd()))
        ShowWindow(m_pIndicator->Hwnd(), SW_HIDE);
}

void CMainDlg::TickAway(HWND foreground) {
    const bool wasAway = m_away.IsAway();
    if (m_away.Check(foreground, m_tracking.Counts().moves) == wasAway) return;
    if (!wasAway) {
        HideIndicator();
        return;
    }
    // Back next to the caret it had when it went away (or has since moved to), or by the pointer.
    ShowAtItsPlace();
}

void CMainDlg::Carry(const CaretActions& actions) {
    // By the pointer always, the indicator goes neither to a caret nor away with it; by the
    // pointer where there is no caret, it goes there when the caret is lost.
    if (actions.place && m_nShowAt != kShowAtPointer) {
        LeavePointer();
        PlaceIndicator(ToRect(*actions.place));
    }
    if (actions.hide) {
        if (m_nShowAt == kShowAtCaretElsePointer)
            GoToPointer();
        else if (m_nShowAt == kShowAtCaret)
            HideIndicator();
    }
    // The watcher thread asks for the hide a little later, unless a caret comes back first.
    if (actions.startHideDelay && m_hCaretEvent) SetEvent(m_hCaretEvent.get());
    if (actions.askAgain) m_tracking.AskFor(ToHwnd(actions.askAgain->window), actions.askAgain->child);
}

void CMainDlg::KeepTracking() {
    if (m_tracking.Running()) {
        if (!m_tracking.StuckAndReplaceable()) return;
        m_tracking.LetGo();
        Carry(m_caret.LetGo());
    }
    // Also after a failed start: every tick tries again.
    if (!m_tracking.Start(m_hWnd, m_caret.Generation())) return;
    if (const std::optional<CaretTarget> ask = m_caret.TakeAskOnStart())
        m_tracking.AskFor(ToHwnd(ask->window), ask->child);
}

void CALLBACK CMainDlg::OnTrackingTimer(HWND hwnd, UINT, UINT_PTR, DWORD) {
    if (CDialog* self = FromHandle(hwnd)) static_cast<CMainDlg*>(self)->OnTimer();
}

LRESULT CMainDlg::OnTimer() {
    KeepTracking();
    FollowCapsLock();
    FollowShowAt();
    const ForegroundInput front = ForegroundInputNow();
    if (!Update(front.window)) return 0;
    TickAway(m_hwndForeground);
    FollowFocus(front.focus ? front.focus : front.window);
    if (m_bConsole && m_pfnAttachConsole) {
        TickConsole();
        return 0;
    }
    // Update has just found the window in front.
    ShowLayout(LayoutOfExaminedWindow(*this, front.focus, Console(), GetKeyboardLayout, GetLastLayout));
    FollowInputMode(m_bConsole ? nullptr : front.focus, m_hklCurrent);
    // A console reports no caret loss: its cursor is always there. Without the attach function
    // its cursor cannot be read either.
    if (m_bConsole) return 0;
    Carry(CheckCaretLoss(m_caret, m_hwndLastForeground));
    FollowUiaCaret(front.focus);
    return 0;
}

void CMainDlg::FollowInputMode(HWND focus, HKL layout) {
    const InputMethodLanguage language =
        m_bShowInputMode && focus ? InputMethodLanguageOf(reinterpret_cast<UINT_PTR>(layout))
                                  : InputMethodLanguage::None;
    if (language == InputMethodLanguage::None) {
        if (m_inputModeLanguage != InputMethodLanguage::None) m_tracking.AskInputMode(nullptr, language);
        m_inputModeLanguage = language;
        m_hwndInputModeFocus = nullptr;
        ShowInputMode(InputMode::None);
        return;
    }
    // Until the window with the focus answers, its layout shows as it is.
    if (focus != m_hwndInputModeFocus || language != m_inputModeLanguage) ShowInputMode(InputMode::None);
    m_hwndInputModeFocus = focus;
    m_inputModeLanguage = language;
    m_tracking.AskInputMode(focus, language);
}

LRESULT CMainDlg::OnInputMode(WPARAM wParam, LPARAM lParam) {
    const InputModeFact fact = UnpackInputModeFact(wParam, lParam);
    // A thread let go of, or a window that no longer has the focus: out of date.
    if (fact.generation != m_caret.Generation() || fact.window != ToWindowId(m_hwndInputModeFocus)) return 0;
    ShowInputMode(fact.mode);
    return 0;
}

void CMainDlg::ShowInputMode(InputMode mode) {
    if (mode == m_inputMode) return;
    m_inputMode = mode;
    if (!m_hklLast) return;
    RefreshIndicator(m_hklLast, m_pIndicator.get(), m_bViewFlag, m_bViewLarge, IndicatorAlpha());
    StartMoment();
}

HICON CMainDlg::ModePicture(BOOL bViewFlag, int side, UINT_PTR layout) {
    // Flags are a language's; text icons a layout's.
    const HICON picture = bViewFlag ? FindIcon(IconsAt(bViewFlag, side), LayoutKeyOf(layout))
                                    : FindLayoutIcon(IconsAt(bViewFlag, side), layout);
    if (m_inputMode == InputMode::None) return picture;
    // A mode whose picture cannot be made (no font has its character) shows the layout, and the
    // mode's letters take the layout's own colours.
    const WORD language = static_cast<WORD>(LayoutKeyOf(layout));
    TextLook colours{L"", m_crIconAcronym, m_crBKIconAcronym};
    if (const std::optional<LayoutId> key = KeyForLayout(m_textLooks, layout)) colours = m_textLooks.at(*key);
    const HICON mode = bViewFlag ? m_modeIcons.FlagTwin(picture, m_inputMode, language)
                                 : m_modeIcons.Text(m_inputMode, language, side, colours.textColor, colours.background);
    return mode ? mode : picture;
}

HICON CMainDlg::LayoutPicture(BOOL bViewFlag, int side, UINT_PTR layout) {
    return Shown(ModePicture(bViewFlag, side, layout));
}

void CMainDlg::FollowUiaCaret(HWND focus) {
    // Nothing is asked over a program the indicator stays away from, nor while a question runs.
    if (!focus || m_away.IsAway() || m_caret.Asking()) return;
    if (focus != m_hwndFocusLooked) {
        m_hwndFocusLooked = focus;
        m_bFocusServesUia = WindowServesCaretOnlyThroughUia(focus);
    }
    if (m_bFocusServesUia || focus == m_hwndUiaCaret)
        m_tracking.Refresh(focus, m_caret.Shown() && m_caret.Window() == ToWindowId(focus));
}

bool CMainDlg::IndicatorStandsAt(WindowId window, const ScreenRect& rect) const {
    return !m_bByPointer && m_caret.Shown() && m_caret.Window() == window && m_caret.Rect() == rect && m_pIndicator &&
           m_pIndicator->Hwnd() && IsWindowVisible(m_pIndicator->Hwnd());
}

void CMainDlg::TickConsole() {
    const HWND window = m_hwndLastForeground;
    ConsoleReadSchedule::Sight sight;
    sight.window = reinterpret_cast<uintptr_t>(window);
    sight.now = GetTickCount();
    LASTINPUTINFO input{sizeof(input)};
    if (GetLastInputInfo(&input)) sight.lastInput = input.dwTime;
    RECT client{};
    if (GetClientRect(window, &client)) {
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        sight.client = {client.left, client.top, client.right, client.bottom};
    }
    if (m_consoleSchedule.Due(sight)) {
        // Its layout and cursor come from the console's host process, which this thread must
        // not wait on: the reader's answer (OnConsoleRead) finishes the tick.
        m_consoleReader.Request(*this);
    } else if (m_rcConsoleRead && m_hwndConsoleRead == window) {
        // Nothing changed since that read: a new one would find the same. An indicator that
        // already stands there is left alone (placing it asks the system about the monitor).
        const ScreenRect cursor = ToScreenRect(*m_rcConsoleRead);
        if (!IndicatorStandsAt(ToWindowId(window), cursor))
            Carry(m_caret.ConsoleCursor(ToWindowId(window), cursor));
    }
}

LRESULT CMainDlg::OnConsoleRead(WPARAM wParam) {
    std::optional<ConsoleReading> reading = m_consoleReader.Take(wParam);
    // A console that is no longer the examined window: the ticks of the window now in front
    // decide.
    if (!reading || !m_bConsole || reading->window != m_hwndLastForeground) return 0;
    if (reading->busy) {
        // Another reader of this process still holds a console: the next tick asks again.
        m_consoleSchedule.Changed();
        return 0;
    }
    ShowLayout(reading->layout);
    static_cast<CConsoleGeometry&>(*this) = reading->geometry;
    m_hwndConsoleRead = reading->window;
    m_rcConsoleRead.reset();
    if (reading->caretFound) {
        m_rcConsoleRead = reading->caret;
        Carry(m_caret.ConsoleCursor(ToWindowId(m_hwndLastForeground), ToScreenRect(reading->caret)));
    }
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
    if (m_pSettingsDlg) {
        // A second Settings command while the dialog is up does nothing.
        if (HWND hwnd = m_pSettingsDlg->Hwnd(); hwnd && IsWindow(hwnd)) return 0;
        m_pSettingsDlg.reset();
    }
    m_pSettingsDlg = std::make_unique<CSettingsDlg>(*this);
    const INT_PTR result = m_pSettingsDlg->DoModal(m_hWnd);
    if (result == IDOK) {
        m_away.SetRules(m_bHideFullScreen != FALSE, m_strExcludedPrograms);
        if (m_hwndForeground) TickAway(m_hwndForeground);
    }
    if (result != RESTART_EXIT_CODE) {
        // The preview drew the shared text icons in the colours it showed; after Apply, Cancel
        // or a failure alike they go back to the values the main dialog holds.
        CreateAcronymIcons(m_crIconAcronym, m_crBKIconAcronym);
        RefreshIndicator(m_hklCurrent, m_pIndicator.get(), m_bViewFlag, m_bViewLarge, IndicatorAlpha());
    }
    if (result == IDOK) ApplyShowSettings();
    m_pSettingsDlg.reset();
    return 0;
}

void CMainDlg::SetScreenReaderMode(BOOL bOn) {
    if (!bOn == !m_bScreenReaderMode) return;
    m_bScreenReaderMode = bOn;
    if (!m_hStopEvent || m_bSessionEnding) return;
    if (bOn)
        g_screenReader.SwitchOn();
    else
        g_screenReader.Release(false);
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
    Carry(m_caret.Reported(UnpackCaretRect(wParam, lParam)));
    return 0;
}

LRESULT CMainDlg::OnCaretFact(WPARAM wParam, LPARAM lParam) {
    const CaretFact fact = UnpackCaretFact(wParam, lParam);
    // A thread let go of: whatever it still finds is out of date.
    if (fact.generation != m_caret.Generation()) return 0;
    const HWND window = ToHwnd(fact.window);
    std::optional<ScreenRect> consoleRect;
    if (fact.kind == CaretFactKind::ConsoleCaret) {
        // The cursor the latest read found has moved.
        m_consoleSchedule.Changed();
        // A scrolled-away cell places nothing: the indicator stays where it was.
        RECT rc{};
        if (ConsoleCellToScreenRect(fact.cell.column, fact.cell.row, rc)) consoleRect = ToScreenRect(rc);
    }
    // A caret that moves within its window keeps its top-level window: no question to the
    // system for each move.
    const WindowId root = fact.window == m_caret.Window() && m_caret.Root()
                              ? m_caret.Root()
                              : ToWindowId(GetAncestor(window, GA_ROOT));
    bool placedAlready = false;
    if (fact.kind == CaretFactKind::Found) {
        if (fact.route == CaretRoute::UiAutomation) {
            m_hwndUiaCaret = window;
            // The tick asks such a caret again and again: one that has not moved stays put.
            placedAlready = IndicatorStandsAt(fact.window, fact.rect);
        } else if (window == m_hwndUiaCaret) {
            m_hwndUiaCaret = nullptr;
        }
    }
    CaretActions actions = m_caret.Apply(fact, root, consoleRect);
    if (placedAlready) actions.place.reset();
    // A caret found in another window than the last one: the focus has moved (the tick may not
    // have seen it yet), which the indicator shows for a moment, placed by Carry.
    if (fact.kind == CaretFactKind::Found && actions.place && window != m_hwndMomentCaret) {
        const bool focusSeen = window == m_hwndMomentFocus;
        m_hwndMomentCaret = window;
        if (!focusSeen) StartMoment(false);
    }
    Carry(actions);
    return 0;
}

LRESULT CMainDlg::OnHideIndicator() {
    // A caret reported since the loss, or one being asked for in the same window, cancels the
    // hide.
    Carry(m_caret.HideDue());
    return 0;
}

LRESULT CMainDlg::OnSettingChange(WPARAM wParam) {
    // Without the stop event, or once it is signalled, tracking has stopped: the flag is then
    // the entry point's (or the ending session's) to release, and the notification of that
    // switch must not turn it on again.
    if (!m_hStopEvent || m_bSessionEnding) return 0;
    if (m_bScreenReaderMode) KeepScreenReaderOn(g_screenReader, m_hStopEvent.get(), wParam);
    // A new scale for a display is announced this way too.
    OnDisplayChange();
    return 0;
}

LRESULT CMainDlg::OnEndSession(WPARAM wParam) {
    // A session that goes on after all changes nothing.
    if (!wParam) return 0;
    // The system may end the process as soon as this returns, without the orderly teardown:
    // what the teardown would leave behind is done now, or the run's settings would be lost and
    // the screen-reader flag would stay on in the user's profile.
    m_bSessionEnding = true;
    SaveSettingsValues(m_settings, *this);
    g_screenReader.Release();
    // Nothing guarantees that end: the Restart Manager (ENDSESSION_CLOSEAPP) asks and waits, and
    // may give up. With the flag released tracking is over, so the program ends itself the way
    // "Quit" does, once this message is answered; a settings dialog still open goes first.
    if (m_pSettingsDlg && m_pSettingsDlg->Hwnd() && IsWindow(m_pSettingsDlg->Hwnd()))
        EndDialog(m_pSettingsDlg->Hwnd(), IDCANCEL);
    PostMessageW(m_hWnd, WM_COMMAND, ID_APP_EXIT, 0);
    return 0;
}

LRESULT CMainDlg::OnDisplayChange() {
    // A display's DPI changed, or displays came or went: the indicator takes the size for the
    // display under the last caret, the tray the size for the primary display. Pictures of a
    // size already drawn are reused.
    m_away.DisplaysChanged();
    if (IndicatorVisible()) {
        if (m_bByPointer)
            PlaceAtPointer(true);
        else
            FollowDisplayDpi(ToRect(m_caret.Rect()));
    }
    if (m_bViewTrayLang == 1 && m_hklLast) {
        const HICON icon = LayoutPicture(m_bViewFlag, ScaledIndicatorSide(false, PrimaryMonitorDpi()),
                                         reinterpret_cast<UINT_PTR>(m_hklLast));
        if (icon && icon != m_hIcon) SetIcon(icon);
    }
    return 0;
}
