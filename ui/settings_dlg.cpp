#include "ui/settings_dlg.h"

#include <commctrl.h>

#include <algorithm>
#include <iterator>

#include "app/main_dlg.h"
#include "app/messages.h"
#include "framework/dpi.h"
#include "framework/scoped_select.h"
#include "framework/window_dc.h"
#include "res/resource.h"
#include "tracking/indicator_position.h"
#include "geometry/indicator_side.h"
#include "ui/excluded_programs_dlg.h"
#include "ui/layout_looks_setup.h"
#include "ui/settings_choices.h"

namespace {

constexpr UINT_PTR kBlinkTimerId = 0;
constexpr UINT_PTR kMomentTimerId = 1;
// The preview's fade: as many steps, this far apart, then this pause before it is back.
constexpr int kMomentFadeSteps = 4;
constexpr UINT kMomentFadeStepMs = 50;
constexpr UINT kMomentPauseMs = 700;
// WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW: the real indicator's
// styles without WS_EX_TOPMOST, so that the preview stays with its dialog.
constexpr DWORD kPreviewExStyle = 0x080800A0;
constexpr BYTE kMinOpacity = 25;
constexpr BYTE kMaxOpacity = 255;
// Posted to itself after a move to a display of another DPI.
constexpr UINT UM_SETTINGS_DPI_CHANGED = WM_APP + 1;

void CenterIn(HWND hwnd, const RECT& area, const RECT& within) {
    RECT rc{};
    GetWindowRect(hwnd, &rc);
    const LONG width = rc.right - rc.left;
    const LONG height = rc.bottom - rc.top;
    LONG x = area.left + ((area.right - area.left) - width) / 2;
    LONG y = area.top + ((area.bottom - area.top) - height) / 2;
    // Never partly off the work area, as long as it fits at all.
    if (x + width > within.right) x = within.right - width;
    if (x < within.left) x = within.left;
    if (y + height > within.bottom) y = within.bottom - height;
    if (y < within.top) y = within.top;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

CSettingsDlg::CSettingsDlg(CMainDlg& mainDlg)
    : m_pMainDlg(&mainDlg),
      m_pUILanguages(&mainDlg.m_mapUILanguages),
      m_wLanguageID(mainDlg.m_wLanguageID) {}

CSettingsDlg::~CSettingsDlg() = default;

INT_PTR CSettingsDlg::DoModal(HWND hwndOwner) {
    const auto* pTemplate =
        static_cast<const DLGTEMPLATE*>(m_pMainDlg->LoadLangResource(RT_DIALOG, IDD_SETTINGS));
    if (!pTemplate) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return -1;
    }
    return CDialog::DoModal(pTemplate, hwndOwner, 0);
}

std::optional<LRESULT> CSettingsDlg::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_INITDIALOG: return OnInitDialog();
    case WM_DESTROY: return OnDestroy();
    case WM_TIMER: return wParam == kMomentTimerId ? OnMomentTimer() : OnBlinkTimer();
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: return OnApply();
        case IDCANCEL: return OnCancel();
        case IDC_TEXT_COLOR: return OnTextColor();
        case IDC_BK_COLOR: return OnBackgroundColor();
        case IDC_VIEW_TEXT:
        case IDC_VIEW_FLAG:
        case IDC_SIZE_SMALL:
        case IDC_SIZE_LARGE:
        case IDC_TRANSPARENT_BG: return OnViewOption();
        case IDC_POS_TOP_LEFT:
        case IDC_POS_TOP_RIGHT:
        case IDC_POS_LEFT:
        case IDC_POS_RIGHT:
        case IDC_POS_BOTTOM_LEFT:
        case IDC_POS_BOTTOM_RIGHT: return PlacePreview();
        case IDC_LANGUAGE:
            if (HIWORD(wParam) == CBN_SELCHANGE) return OnLanguageSelChange();
            break;
        case IDC_EXCLUDED_PROGRAMS: return OnExcludedPrograms();
        case IDC_SHOW_AT_CARET:
        case IDC_SHOW_AT_CARET_ELSE_POINTER:
        case IDC_SHOW_AT_POINTER: return OnShowAt();
        case IDC_SHOW_FOR:
            if (HIWORD(wParam) == CBN_SELCHANGE) return OnShowForSelChange();
            break;
        }
        return m_pLooksPanel ? m_pLooksPanel->OnCommand(wParam) : std::nullopt;
    case WM_NOTIFY:
        // Every notification of the trackbar, whatever its code: its custom-draw notifications
        // arrive while the thumb is dragged.
        if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == IDC_TRANSPARENCY) return OnTransparencyNotify();
        return m_pLooksPanel ? m_pLooksPanel->OnNotify(lParam) : std::nullopt;
    case WM_DPICHANGED:
        // The dialog manager rescales the dialog and its own font; the fonts and the preview made
        // here follow once it is done.
        PostMessageW(m_hWnd, UM_SETTINGS_DPI_CHANGED, 0, 0);
        return std::nullopt;
    case UM_SETTINGS_DPI_CHANGED: return OnDpiChanged();
    }
    return std::nullopt;
}

LRESULT CSettingsDlg::OnInitDialog() {
    auto item = [this](int id) { return GetDlgItem(m_hWnd, id); };
    m_hwndLanguage = item(IDC_LANGUAGE);
    m_hwndViewText = item(IDC_VIEW_TEXT);
    m_hwndViewFlag = item(IDC_VIEW_FLAG);
    m_hwndSizeSmall = item(IDC_SIZE_SMALL);
    m_hwndSizeLarge = item(IDC_SIZE_LARGE);
    m_hwndTransparency = item(IDC_TRANSPARENCY);
    m_hwndTransparencyPercent = item(IDC_TRANSPARENCY_PERCENT);
    m_hwndTextColor = item(IDC_TEXT_COLOR);
    m_hwndBkColor = item(IDC_BK_COLOR);
    m_hwndTransparentBg = item(IDC_TRANSPARENT_BG);
    m_hwndAutorun = item(IDC_AUTORUN);
    m_hwndCaretSample = item(IDC_CARET_SAMPLE);
    m_hwndPosCaret = item(IDC_POS_CARET);
    m_hwndShowFor = item(IDC_SHOW_FOR);

    CenterDialog();
    {
        std::wstring caption(static_cast<size_t>(GetWindowTextLengthW(m_hWnd)) + 1, L'\0');
        caption.resize(static_cast<size_t>(GetWindowTextW(m_hWnd, caption.data(), static_cast<int>(caption.size()))));
        caption += L" v" ORVANE_VERSION;
        SetWindowTextW(m_hWnd, caption.c_str());
    }
    FillLanguages();

    const CMainDlg& main = *m_pMainDlg;
    m_nShowForMs = main.m_nShowForMs;
    FillShowFor();
    const auto check = [](HWND hwnd, bool on) { SendMessageW(hwnd, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); };
    check(main.m_bViewFlag ? m_hwndViewFlag : m_hwndViewText, true);
    check(main.m_bViewLarge ? m_hwndSizeLarge : m_hwndSizeSmall, true);
    check(m_hwndTransparentBg, (main.m_crBKIconAcronym >> 24) == 0);
    m_crText = main.m_crIconAcronym;
    m_crBackground = main.m_crBKIconAcronym;
    m_strExcludedPrograms = main.m_strExcludedPrograms;

    SendMessageW(m_hwndTransparency, TBM_SETRANGE, TRUE, MAKELPARAM(kMinOpacity, kMaxOpacity));
    // The trackbar clamps a stored opacity below the range to its minimum.
    SendMessageW(m_hwndTransparency, TBM_SETPOS, TRUE, main.m_bTransparent);
    SetTransparencyLabel();
    check(m_hwndAutorun, m_pMainDlg->IsAutorunRegistered());
    check(item(IDC_SHOW_CAPS_LOCK), main.m_bShowCapsLock != 0);
    check(item(IDC_SHOW_INPUT_MODE), main.m_bShowInputMode != 0);
    check(item(IDC_HIDE_FULL_SCREEN), main.m_bHideFullScreen != 0);
    check(item(IDC_SCREEN_READER_MODE), main.m_bScreenReaderMode != 0);

    // The enabled states follow from the view; settled once the dialog runs.
    PostMessageW(m_hWnd, WM_COMMAND, IDC_VIEW_TEXT, 0);

    if (const auto radio = PositionRadioOf(main.m_eIconPosition)) check(item(*radio), true);
    check(item(ShowAtRadioOf(main.m_nShowAt)), true);

    SetUpLinks();
    SetUpFonts();
    FindPreviewBand();
    CreatePointerSample();
    CreatePreview();
    m_pLooksPanel = std::make_unique<CLayoutLooksPanel>(m_hWnd, LayoutLooksSetup(main, [this] { UpdatePreview(); }));
    OnShowAt();
    SetTimer(m_hWnd, kBlinkTimerId, GetCaretBlinkTime(), nullptr);
    // No initial focus from the dialog manager.
    return 0;
}

void CSettingsDlg::CenterDialog() {
    MONITORINFO mi{sizeof(mi)};
    if (!GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTONEAREST), &mi)) return;
    // The main dialog is never shown, so in practice this is the work area.
    HWND owner = GetWindow(m_hWnd, GW_OWNER);
    RECT area = mi.rcWork;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &area);
    CenterIn(m_hWnd, area, mi.rcWork);
}

void CSettingsDlg::FillLanguages() {
    int index = 0;
    for (const auto& [id, name] : *m_pUILanguages) {
        SendMessageW(m_hwndLanguage, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (id == m_wLanguageID) SendMessageW(m_hwndLanguage, CB_SETCURSEL, index, 0);
        ++index;
    }
}

void CSettingsDlg::FillShowFor() {
    for (const ShowForItem& choice : kShowForItems) {
        const std::wstring text = m_pMainDlg->LoadLangString(choice.textId);
        SendMessageW(m_hwndShowFor, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(m_hwndShowFor, CB_SETCURSEL, ShowForItemOf(m_nShowForMs).value_or(-1), 0);
}

void CSettingsDlg::CreatePointerSample() {
    // The system's arrow where the sample caret stands, shown instead of it while the indicator
    // is wanted by the pointer always. The shared cursor is not the dialog's to destroy.
    m_hwndPointerSample = CreateWindowExW(0, L"Static", nullptr, WS_CHILD | SS_ICON | SS_REALSIZEIMAGE,
                                          m_rcCaretSampleHome.left, m_rcCaretSampleHome.top, 0, 0, m_hWnd, nullptr,
                                          nullptr, nullptr);
    if (m_hwndPointerSample)
        SendMessageW(m_hwndPointerSample, STM_SETIMAGE, IMAGE_CURSOR,
                     reinterpret_cast<LPARAM>(LoadCursorW(nullptr, IDC_ARROW)));
}

int32_t CSettingsDlg::ShowAtChoice() const {
    for (const ShowAtRadio& radio : kShowAtRadios)
        if (IsDlgButtonChecked(m_hWnd, radio.id) == BST_CHECKED) return radio.showAt;
    return kShowAtCaret;
}

LRESULT CSettingsDlg::OnShowAt() {
    const bool pointer = ShowAtChoice() == kShowAtPointer && m_hwndPointerSample;
    if (pointer) {
        ShowWindow(m_hwndCaretSample, SW_HIDE);
        ShowWindow(m_hwndPointerSample, SW_SHOW);
    } else if (m_hwndPointerSample) {
        ShowWindow(m_hwndPointerSample, SW_HIDE);
        ShowWindow(m_hwndCaretSample, SW_SHOW);
    }
    UpdatePreview();
    return 0;
}

LRESULT CSettingsDlg::OnShowForSelChange() {
    const auto n = SendMessageW(m_hwndShowFor, CB_GETCURSEL, 0, 0);
    if (n < 0 || static_cast<size_t>(n) >= kShowForItems.size()) return 0;
    m_nShowForMs = kShowForItems[static_cast<size_t>(n)].ms;
    PlayMoment();
    return 0;
}

void CSettingsDlg::PlayMoment() {
    KillTimer(m_hWnd, kMomentTimerId);
    m_nMomentStep = 0;
    UpdatePreview();
    if (m_nShowForMs > 0) SetTimer(m_hWnd, kMomentTimerId, static_cast<UINT>(m_nShowForMs), nullptr);
}

LRESULT CSettingsDlg::OnMomentTimer() {
    if (!m_pPreview || !m_pPreview->Hwnd()) return 0;
    ++m_nMomentStep;
    if (m_nMomentStep < kMomentFadeSteps) {
        CMainDlg& main = *m_pMainDlg;
        const int alpha = TransparencyPos() * (kMomentFadeSteps - m_nMomentStep) / kMomentFadeSteps;
        main.ShowPreview(m_pLooksPanel->SelectedLayout(), m_pPreview.get(), IsChecked(m_hwndViewFlag),
                         IsChecked(m_hwndSizeLarge), static_cast<BYTE>(alpha));
        SetTimer(m_hWnd, kMomentTimerId, kMomentFadeStepMs, nullptr);
    } else if (m_nMomentStep == kMomentFadeSteps) {
        ShowWindow(m_pPreview->Hwnd(), SW_HIDE);
        SetTimer(m_hWnd, kMomentTimerId, kMomentPauseMs, nullptr);
    } else {
        KillTimer(m_hWnd, kMomentTimerId);
        m_nMomentStep = 0;
        UpdatePreview();
    }
    return 0;
}

void CSettingsDlg::SetTransparencyLabel() {
    const int rangeMax = static_cast<int>(SendMessageW(m_hwndTransparency, TBM_GETRANGEMAX, 0, 0));
    if (rangeMax <= 0) return;
    const std::wstring text = std::to_wstring(TransparencyPercent(TransparencyPos(), rangeMax)) + L"%";
    SetWindowTextW(m_hwndTransparencyPercent, text.c_str());
}

void CSettingsDlg::SetUpLinks() {
    m_hlEmail.SetHyperLink(m_pMainDlg->LoadLangString(IDS_MAILTO));
    m_hlWeb.SetHyperLink(m_pMainDlg->LoadLangString(IDS_WEB_PAGE));
    m_hlEmail.SubclassWindow(GetDlgItem(m_hWnd, IDC_LINK_EMAIL));
    m_hlWeb.SubclassWindow(GetDlgItem(m_hWnd, IDC_LINK_WWW));
}

void CSettingsDlg::SetUpFonts() {
    SetUpFonts(reinterpret_cast<HFONT>(SendDlgItemMessageW(m_hWnd, IDC_STATIC_WWW, WM_GETFONT, 0, 0)));
}

void CSettingsDlg::SetUpFonts(HFONT font) {
    LOGFONTW lf{};
    if (!font || !GetObjectW(font, sizeof(lf), &lf)) return;

    // The controls let go of the old fonts before they are deleted.
    LOGFONTW bold = lf;
    bold.lfWeight = FW_BOLD;
    if (UniqueHfont fontBold{CreateFontIndirectW(&bold)}) {
        for (int id : {IDC_STATIC_WWW, IDC_STATIC_EMAIL, IDC_STATIC_LANGUAGE, IDC_STATIC_TRANSPARENCY,
                       IDC_GROUP_INDICATOR, IDC_GROUP_APPEARANCE, IDC_GROUP_SIZE, IDC_GROUP_LOCATION,
                       IDC_GROUP_SHOW_AT, IDC_GROUP_SHOW_FOR, IDC_GROUP_LAYOUT_LOOKS})
            SendDlgItemMessageW(m_hWnd, id, WM_SETFONT, reinterpret_cast<WPARAM>(fontBold.get()), TRUE);
        m_fontBold = std::move(fontBold);
    }

    LOGFONTW caret = lf;
    caret.lfWeight = 0;
    caret.lfHeight = LargeCaretFontHeight(lf.lfHeight, ScaleForDpi(kCaretFontGrowth, WindowDpi(m_hWnd)));
    if (UniqueHfont fontCaret{CreateFontIndirectW(&caret)}) {
        SendMessageW(m_hwndPosCaret, WM_SETFONT, reinterpret_cast<WPARAM>(fontCaret.get()), TRUE);
        m_fontCaret = std::move(fontCaret);
    }
}

void CSettingsDlg::FindPreviewBand() {
    GetWindowRect(m_hwndCaretSample, &m_rcCaretSampleHome);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&m_rcCaretSampleHome), 2);
    RECT group{}, below{};
    HWND hwndGroup = GetDlgItem(m_hWnd, IDC_GROUP_INDICATOR);
    GetWindowRect(hwndGroup, &group);
    GetWindowRect(m_hwndTransparentBg, &below);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&group), 2);
    MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&below), 2);
    // The group's title is drawn across its top edge in the group's font.
    int titleHeight = 0;
    if (ScopedWindowDC dc(hwndGroup); dc.get()) {
        ScopedSelect font(dc.get(), reinterpret_cast<HFONT>(SendMessageW(hwndGroup, WM_GETFONT, 0, 0)));
        TEXTMETRICW tm{};
        if (GetTextMetricsW(dc.get(), &tm)) titleHeight = tm.tmHeight;
    }
    m_nBandTop = group.top + titleHeight;
    m_nBandBottom = below.top;
}

void CSettingsDlg::CreatePreview() {
    m_pPreview = std::make_unique<CIndicatorWnd>();
    // Owned by the dialog: it goes with it and stays above it. Sized like the real indicator on
    // the dialog's display; hidden until PlacePreview puts it beside the sample caret and shows
    // it, so that it is never seen where it was created.
    m_pPreview->CreateForDpi(m_hWnd, WindowDpi(m_hWnd), kPreviewExStyle, CIndicatorWnd::kStyle & ~WS_VISIBLE);
}

bool CSettingsDlg::IsChecked(HWND hwndButton) const {
    return SendMessageW(hwndButton, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

int CSettingsDlg::TransparencyPos() const {
    return static_cast<int>(SendMessageW(m_hwndTransparency, TBM_GETPOS, 0, 0));
}

DWORD CSettingsDlg::BackgroundWithAlpha() const {
    return (m_crBackground & 0x00FFFFFF) | (IsChecked(m_hwndTransparentBg) ? 0x00000000 : 0xFF000000);
}

LRESULT CSettingsDlg::OnDestroy() {
    KillTimer(m_hWnd, kBlinkTimerId);
    KillTimer(m_hWnd, kMomentTimerId);
    if (m_pPreview) {
        if (HWND hwnd = m_pPreview->Hwnd(); hwnd && IsWindow(hwnd)) DestroyWindow(hwnd);
        m_pPreview.reset();
    }
    return 0;
}

LRESULT CSettingsDlg::OnBlinkTimer() {
    // The pointer, when it stands in for the sample caret, does not blink.
    const bool pointer = m_hwndPointerSample && IsWindowVisible(m_hwndPointerSample);
    for (HWND hwnd : {m_hwndCaretSample, m_hwndPosCaret}) {
        if (hwnd == m_hwndCaretSample && pointer) continue;
        ShowWindow(hwnd, IsWindowVisible(hwnd) ? SW_HIDE : SW_SHOW);
    }
    return 0;
}

LRESULT CSettingsDlg::OnApply() {
    if (!m_pLooksPanel->CheckLabel()) return 0;
    CMainDlg& main = *m_pMainDlg;
    main.m_mapLayoutLooks = m_pLooksPanel->Looks();
    main.m_bViewFlag = IsChecked(m_hwndViewFlag) ? 1 : 0;
    main.m_bViewLarge = IsChecked(m_hwndSizeLarge) ? 1 : 0;
    main.m_crIconAcronym = m_crText;
    main.m_crBKIconAcronym = BackgroundWithAlpha();
    main.m_bTransparent = static_cast<BYTE>(TransparencyPos());
    main.m_strExcludedPrograms = m_strExcludedPrograms;
    // Written or removed on every Apply, changed or not.
    main.RegisterAutorun(IsChecked(m_hwndAutorun) ? TRUE : FALSE);
    main.m_bShowCapsLock = IsDlgButtonChecked(m_hWnd, IDC_SHOW_CAPS_LOCK) == BST_CHECKED ? TRUE : FALSE;
    main.m_bShowInputMode = IsDlgButtonChecked(m_hWnd, IDC_SHOW_INPUT_MODE) == BST_CHECKED ? TRUE : FALSE;
    main.m_bHideFullScreen = IsDlgButtonChecked(m_hWnd, IDC_HIDE_FULL_SCREEN) == BST_CHECKED ? TRUE : FALSE;
    main.SetScreenReaderMode(IsDlgButtonChecked(m_hWnd, IDC_SCREEN_READER_MODE) == BST_CHECKED ? TRUE : FALSE);
    main.m_nShowAt = ShowAtChoice();
    main.m_nShowForMs = m_nShowForMs;
    main.m_eIconPosition = kDefaultIconPosition;
    for (const PositionRadio& radio : kPositionRadios) {
        if (IsDlgButtonChecked(m_hWnd, radio.id) == BST_CHECKED) {
            main.m_eIconPosition = radio.position;
            break;
        }
    }
    EndDialog(m_hWnd, IDOK);
    return 0;
}

LRESULT CSettingsDlg::OnExcludedPrograms() {
    CExcludedProgramsDlg dialog(*m_pMainDlg, m_strExcludedPrograms);
    if (dialog.DoModal(m_hWnd) == IDOK) m_strExcludedPrograms = dialog.Programs();
    return 0;
}

LRESULT CSettingsDlg::OnCancel() {
    EndDialog(m_hWnd, IDCANCEL);
    return 0;
}

LRESULT CSettingsDlg::OnViewOption() {
    if (IsChecked(m_hwndViewFlag)) {
        // Colours do not apply to flags.
        EnableWindow(m_hwndTransparentBg, FALSE);
        EnableWindow(m_hwndTextColor, FALSE);
        EnableWindow(m_hwndBkColor, FALSE);
    } else {
        EnableWindow(m_hwndTransparentBg, TRUE);
        EnableWindow(m_hwndTextColor, TRUE);
        EnableWindow(m_hwndBkColor, !IsChecked(m_hwndTransparentBg));
    }
    UpdatePreview();
    return 0;
}

void CSettingsDlg::UpdatePreview() {
    CMainDlg& main = *m_pMainDlg;
    const BOOL flag = IsChecked(m_hwndViewFlag);
    // The main dialog's own icon sets: the tray takes the new colours at once, the real
    // indicator at its next refresh (Cancel rebuilds them from the unchanged values).
    if (!flag) main.CreateAcronymIcons(m_crText, BackgroundWithAlpha(), m_pLooksPanel->Looks());
    m_pLooksPanel->SetCommonColours(m_crText, BackgroundWithAlpha());
    // The preview shows the layout selected in the list; the tray the current one.
    main.ShowPreview(m_pLooksPanel->SelectedLayout(), m_pPreview.get(), flag, IsChecked(m_hwndSizeLarge),
                     static_cast<BYTE>(TransparencyPos()));
    // Placed once this message is done: the size may have changed with it.
    PostMessageW(m_hWnd, WM_COMMAND, IDC_POS_TOP_LEFT, 0);
}

LRESULT CSettingsDlg::PlacePreview() {
    if (!m_pPreview || !m_pPreview->Hwnd() || !IsWindow(m_pPreview->Hwnd())) return 0;
    // While a fade is played, the step in hand decides; the preview is placed when it comes back.
    if (m_nMomentStep != 0) return 0;
    RECT rc{};
    GetWindowRect(m_hwndCaretSample, &rc);
    int position = -1;  // none checked: the sample caret's own corner
    for (const PositionRadio& radio : kPositionRadios) {
        if (IsDlgButtonChecked(m_hWnd, radio.id) == BST_CHECKED) {
            position = radio.position;
            break;
        }
    }
    const int32_t side = ScaledIndicatorSide(IsChecked(m_hwndSizeLarge), m_pPreview->Dpi());
    // Computed from the caret's own place in the template, wherever it was moved before.
    RECT home = m_rcCaretSampleHome;
    if (m_hwndPointerSample && IsWindowVisible(m_hwndPointerSample)) {
        // Beside the arrow's picture, which fills about the upper left half of the cursor's cell.
        RECT cell{};
        GetClientRect(m_hwndPointerSample, &cell);
        home.right = home.left + (cell.right * 5 + 7) / 8;
        home.bottom = home.top + (cell.bottom * 5 + 7) / 8;
    }
    MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&home), 2);
    ScreenPoint at = IndicatorPosition(ScreenRect{home.left, home.top, home.right, home.bottom}, position, side);
    // A large preview above or below the caret would reach over the group's title or the
    // "Transparent BG" box: the caret moves up or down inside its group instead.
    POINT band[2] = {{0, m_nBandTop}, {0, m_nBandBottom}};
    MapWindowPoints(m_hWnd, nullptr, band, 2);
    const int shift = SampleCaretShift(std::min<int>(home.top, at.y), std::max<int>(home.bottom, at.y + side),
                                       band[0].y, band[1].y);
    if (rc.top != home.top + shift)
        SetWindowPos(m_hwndCaretSample, nullptr, m_rcCaretSampleHome.left, m_rcCaretSampleHome.top + shift, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    at.y += shift;
    SetWindowPos(m_pPreview->Hwnd(), HWND_TOP, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return 0;
}

LRESULT CSettingsDlg::OnLanguageSelChange() {
    const auto n = SendMessageW(m_hwndLanguage, CB_GETCURSEL, 0, 0);
    if (n < 0 || static_cast<size_t>(n) >= m_pUILanguages->size()) return 0;
    const WORD id = std::next(m_pUILanguages->begin(), n)->first;
    // The language already shown (chosen again, or passed over with the arrow keys) restarts
    // nothing and keeps the choices not yet applied.
    if (id == m_wLanguageID) return 0;
    PostMessageW(m_pMainDlg->Hwnd(), UM_SET_UI_LANGUAGE, id, 0);
    EndDialog(m_hWnd, RESTART_EXIT_CODE);
    return 0;
}

LRESULT CSettingsDlg::OnDpiChanged() {
    // The labels made bold hold a font of the old DPI; the dialog's own is the new one.
    SetUpFonts(reinterpret_cast<HFONT>(SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
    if (m_pPreview && m_pPreview->Hwnd()) m_pPreview->SetDpi(WindowDpi(m_hWnd));
    UpdatePreview();
    return 0;
}

LRESULT CSettingsDlg::OnTransparencyNotify() {
    SetTransparencyLabel();
    UpdatePreview();
    return 0;
}
