#pragma once
// The hidden main dialog: owns everything one iteration of the program builds, and routes the
// messages that drive it. Its window is never shown.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/tray_icon.h"
#include "framework/dialog.h"
#include "framework/message_loop.h"
#include "framework/unique_handle.h"
#include "render/caps_lock_icons.h"
#include "render/icon_map.h"
#include "render/indicator_wnd.h"
#include "render/input_mode_icons.h"
#include "render/layout_table.h"
#include "render/scaled_icons.h"
#include "render/text_looks.h"
#include "settings/settings_store.h"
#include "settings/settings_values.h"
#include "tracking/caret_tracker.h"
#include "tracking/console_caret.h"
#include "tracking/console_functions.h"
#include "tracking/console_read_schedule.h"
#include "tracking/console_reader.h"
#include "tracking/foreground_window.h"
#include "tracking/indicator_away.h"
#include "tracking/indicator_moment.h"
#include "tracking/input_mode.h"
#include "tracking/pointer_picture.h"
#include "tracking/screen_reader.h"
#include "tracking/tracking_thread.h"
#include "tracking/watcher_thread.h"

class CSettingsDlg;

// The console geometry and the foreground-window state of the tracking are bases, so that the
// tracking code works on the dialog's own members.
class CMainDlg : public CDialog,
                 public CMessageFilter,
                 public CTrayIcon,
                 public SettingsValues,
                 public CConsoleGeometry,
                 public ForegroundWindowState {
public:
    // Loads the settings values and builds everything that needs no window. A restart within
    // the run passes the values the previous iteration ended with: they stand in for the loaded
    // ones, which lack them when the store could not be saved (a read-only INI file, or one that
    // could not be read whole).
    explicit CMainDlg(const SettingsValues* restartValues = nullptr);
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
    // Stores the choice; switching it off gives the screen-reader flag back as it was found,
    // switching it on switches the flag on.
    void SetScreenReaderMode(BOOL bOn);
    BOOL IsAutorunRegistered() const;

    // Rebuilds both text icon maps, one icon per installed layout, in these common colours and
    // the layouts' own looks (the settings dialog's preview calls it with what it shows).
    void CreateAcronymIcons(DWORD crText, DWORD crBackground);
    void CreateAcronymIcons(DWORD crText, DWORD crBackground, const LayoutLooks& looks);
    // Shows the icon of `hklLayout`'s language in the chosen view and size in `pWnd` (when it
    // still has a window) and, when the tray follows the layout, the small one in the tray.
    // Layout 0, an unknown language or a missing icon change nothing.
    void RefreshIndicator(HKL hklLayout, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge, BYTE alpha);
    // The settings dialog's preview: `pWnd` shows `hklShown`, the tray the current layout.
    void ShowPreview(HKL hklShown, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge, BYTE alpha);

    CSettingsStore m_settings;
    UniqueHmodule m_hKernel32;
    PfnAttachConsole m_pfnAttachConsole = nullptr;
    PfnFreeConsole m_pfnFreeConsole = nullptr;
    PfnGetConsoleKeyboardLayoutNameW m_pfnGetConsoleKeyboardLayoutNameW = nullptr;
    std::map<WORD, std::wstring> m_mapUILanguages;
    LayoutNames m_mapAbbrevNames;
    // The installed layouts in the system's order, and what each one's text icon shows.
    std::vector<LayoutId> m_vecLayoutIds;
    TextLooks m_textLooks;
    // The same keys as m_mapAbbrevNames; the fallback flag among them is shared, not owned.
    IconMap m_mapFlagIconsLarge;
    IconMap m_mapFlagIconsSmall;
    // The same keys as m_textLooks.
    IconMap m_mapTextIconsSmall;
    IconMap m_mapTextIconsLarge;
    // The sets of the other sides scaled displays need, next to the four maps above (16 and 24).
    CScaledIcons m_scaledIcons;
    // The pictures in use with the Caps Lock mark, in the text colour of the text icons.
    CCapsLockIcons m_capsLockIcons;
    // The pictures of an input method's mode, made as they are first shown.
    CInputModeIcons m_modeIcons;
    std::unique_ptr<CIndicatorWnd> m_pIndicator;  // from WM_INITDIALOG to WM_DESTROY
    std::unique_ptr<CSettingsDlg> m_pSettingsDlg;  // only while the settings dialog runs
    UniqueKernelHandle m_hStopEvent;
    UniqueKernelHandle m_hCaretEvent;
    // Created suspended with the object; it reads the window and both events only once resumed.
    CWatcherThread m_watcher{&m_hWnd, &m_hStopEvent, &m_hCaretEvent};
    // Owns the caret hooks and asks other applications where their caret is, from WM_INITDIALOG
    // to WM_DESTROY; a thread held up in a hung application is let go of and replaced.
    CTrackingThread m_tracking;
    // The caret state. This thread alone writes it: the tracking thread and the console reader
    // post what they find (UM_CARET_FACT, UM_CONSOLE_READ), the tick and the handlers apply it.
    CaretTracker m_caret;
    // Reads the console in front for the tick where the system can attach to consoles, from
    // WM_INITDIALOG to WM_DESTROY.
    CConsoleReader m_consoleReader;
    ConsoleReadSchedule m_consoleSchedule;
    // Whether the indicator stays away from the window in front (an excluded or full-screen
    // program); the settings it follows are set at the start and after each Apply.
    CIndicatorAway m_away;
    HKL m_hklCurrent = nullptr;  // the layout detected last; a bare language id before the first poll
    HKL m_hklLast = nullptr;     // the layout last handed to the indicator refresh
    bool m_bCapsLockOn = false;     // the Caps Lock toggle the latest tick read
    bool m_bCapsMarkShown = false;  // the pictures last handed out carry the Caps Lock mark

protected:
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    HWND TrayOwnerWindow() const override { return m_hWnd; }

private:
    // The tracking tick, and the timer of the moment after a change; each with its own procedure.
    static constexpr UINT_PTR kTrackingTimerId = 0;
    static constexpr UINT kTrackingPeriodMs = 300;
    static constexpr UINT_PTR kMomentTimerId = 1;

    LRESULT OnInitDialog();
    LRESULT OnDestroy();
    LRESULT OnTimer();
    // The tracking timer's own procedure: the tick goes straight to OnTimer, not through the
    // dialog's message processing.
    static void CALLBACK OnTrackingTimer(HWND hwnd, UINT, UINT_PTR, DWORD);
    LRESULT OnMinimize();
    LRESULT OnQuit();
    LRESULT OnSettings();
    LRESULT OnSetUILanguage(WORD wLanguageID);
    LRESULT OnCaretRect(WPARAM wParam, LPARAM lParam);
    LRESULT OnConsoleRead(WPARAM wParam);
    LRESULT OnCaretFact(WPARAM wParam, LPARAM lParam);
    LRESULT OnHideIndicator();
    LRESULT OnSettingChange(WPARAM wParam);
    LRESULT OnEndSession(WPARAM wParam);
    LRESULT OnDisplayChange();

    // Does what the caret state asks for: place or hide the indicator, start the hide delay,
    // ask the tracking thread again.
    void Carry(const CaretActions& actions);
    // The tick's first step: a tracking thread held up in another application is let go of and
    // replaced; one that could not be started is started again.
    void KeepTracking();
    // A start-up step failed: the window goes (its teardown releases what exists) and the
    // program ends quietly.
    LRESULT FailStartup();
    ConsoleFunctions Console() const;
    // Moves the indicator next to `rc` (a caret, or the pointer's picture with the pointer at
    // `onMonitorOf`) in the chosen position and size and shows it, unless it stays away from the
    // window in front or is not to show now; 0 when it is not placed. `recheckAway`: the window
    // in front may have gone full screen since the last tick.
    int PlaceIndicator(RECT rc, const POINT* onMonitorOf = nullptr, bool recheckAway = true);
    bool IndicatorVisible() const;
    bool ResolveConsoleFunctions();
    // The tick's check whether the indicator stays away from `foreground`: hidden when that
    // begins, back next to the caret when it ends.
    void TickAway(HWND foreground);
    void HideIndicator();
    // The tick's layout step: m_hklCurrent = `layout`, and the indicator refreshed when it changed.
    void ShowLayout(HKL layout);
    // The tick's console step where the system can attach to consoles.
    void TickConsole();
    // The tick's step for a program that serves its caret only through UI Automation (such
    // programs raise few of the events that follow a caret): while one has the focus `focus`,
    // the tracking thread asks for its caret again.
    void FollowUiaCaret(HWND focus);
    // The tick's step for the input method of the window with the focus: while its layout is of
    // Japanese, Chinese or Korean (and the mode is wanted), the tracking thread reads its mode.
    void FollowInputMode(HWND focus, HKL layout);
    LRESULT OnInputMode(WPARAM wParam, LPARAM lParam);
    // The mode shown from now on; the indicator and tray are redrawn when it changes.
    void ShowInputMode(InputMode mode);
    // The picture of `layout` (a layout value) in one view and size as it is to be shown: the
    // input method's mode where one is known, then the Caps Lock mark where wanted.
    HICON LayoutPicture(BOOL bViewFlag, int side, UINT_PTR layout);
    // The same without the Caps Lock mark.
    HICON ModePicture(BOOL bViewFlag, int side, UINT_PTR layout);
    // Whether the indicator is shown next to the caret `rect` of `window` as the caret state has
    // it: placing it there again would change nothing.
    bool IndicatorStandsAt(WindowId window, const ScreenRect& rect) const;
    // Where the indicator stands and when it shows (app/indicator_showing.cpp): beside the caret
    // or by the mouse pointer (m_nShowAt), always or for a moment after a change (m_nShowForMs).
    // The settings have changed: the indicator goes where they now want it.
    void ApplyShowSettings();
    // The tick's step: by the pointer always, or while no caret is shown.
    void FollowShowAt();
    // The indicator goes by the pointer and follows its moves, or stops following them.
    void GoToPointer();
    void LeavePointer();
    void FollowPointerWhileShown();
    void PlaceAtPointer(bool recheckAway);
    LRESULT OnPointerMoved();
    // Puts the indicator where it belongs now: by the pointer, or beside the caret of the window
    // in front when one is shown.
    void ShowAtItsPlace();
    // A change the user is to see for a moment (nothing while it shows always): shown at full
    // opacity, placed where it belongs unless `placeNow` is false (the caller places it).
    void StartMoment(bool placeNow = true);
    // The tick's step for the window with the keyboard focus: another one is a change.
    void FollowFocus(HWND focus);
    static void CALLBACK OnMomentTimer(HWND hwnd, UINT, UINT_PTR, DWORD);
    void MomentTimerDue();
    // The indicator's opacity now: the user's, lower while it fades out.
    BYTE IndicatorAlpha() const { return m_moment.Alpha(m_bTransparent); }
    void SetWindowIcons();
    void BuildLayoutList();
    void LoadFlagIcons();
    void CreateIndicator();
    // The icons of one view at `side` pixels: the 16 and 24 pixel maps, or a scaled set.
    const IconMap& IconsAt(BOOL bViewFlag, int side);
    // Whether the pictures shown now are to carry the Caps Lock mark.
    bool CapsMarkWanted() const { return m_bShowCapsLock && m_bCapsLockOn; }
    // `source` as it is to be shown: its twin with the Caps Lock mark while that is wanted (the
    // plain picture when no twin can be made).
    HICON Shown(HICON source);
    // The tick's Caps Lock step: reads the toggle and, when the mark is to come or go, refreshes
    // the indicator and the tray with the layout shown.
    void FollowCapsLock();
    // Paints the icon of `layout` in the chosen view and size into `pWnd`, at the window's DPI.
    void PaintIndicator(UINT_PTR layout, CIndicatorWnd* pWnd, BOOL bViewFlag, BOOL bViewLarge, BYTE alpha);
    // Paints the layout shown last into the indicator at the opacity it has now.
    void RepaintIndicator();
    // Sizes the indicator for the display under `rc` and, when that changed it, repaints it.
    void FollowDisplayDpi(const RECT& rc);

    const DLGTEMPLATE* m_pTemplate = nullptr;  // found on the first creation, reused after
    bool m_bSessionEnding = false;             // the flag stays off once the session ends
    UniqueHicon m_hIconBig;                    // the window's icons; the tray borrows the small one
    UniqueHicon m_hIconSmall;
    // The cursor the latest console read found (none when it found none), and in which window.
    HWND m_hwndConsoleRead = nullptr;
    std::optional<RECT> m_rcConsoleRead;
    // The window whose caret UI Automation found last, and the focused window the tick last
    // looked at, with whether its class serves its caret only through UI Automation.
    HWND m_hwndUiaCaret = nullptr;
    // The input method whose mode is followed, and the mode shown.
    HWND m_hwndInputModeFocus = nullptr;
    InputMethodLanguage m_inputModeLanguage = InputMethodLanguage::None;
    InputMode m_inputMode = InputMode::None;
    HWND m_hwndFocusLooked = nullptr;
    bool m_bFocusServesUia = false;
    // When the indicator shows, and where the pointer's picture is.
    IndicatorMoment m_moment;
    CPointerPicture m_pointer;
    bool m_bByPointer = false;  // the indicator stands by the pointer and follows it
    // The focused window the tick saw last, and the window a caret was last found in: a change
    // of either to another window shows the indicator for a moment.
    HWND m_hwndMomentFocus = nullptr;
    HWND m_hwndMomentCaret = nullptr;
};

// The one live main dialog, between its construction and deletion by the entry point.
extern CMainDlg* g_pMainDlg;

// The screen-reader flag for the whole run: the entry point gives back what a run that crashed
// left on, every iteration switches it on, and the entry point releases it once the last one
// has ended.
extern CScreenReaderFlag g_screenReader;
