#pragma once
// The modal settings dialog: edits the main dialog's settings values with a live preview next to
// a blinking sample caret. Apply copies the choices into the main dialog; Cancel drops them; a
// new interface language ends it at once and restarts the main dialog.
#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/dialog.h"
#include "framework/hyperlink.h"
#include "framework/unique_handle.h"
#include "render/indicator_wnd.h"
#include "ui/layout_looks_panel.h"

class CMainDlg;

class CSettingsDlg : public CDialog {
public:
    explicit CSettingsDlg(CMainDlg& mainDlg);
    ~CSettingsDlg() override;

    // IDOK after Apply, IDCANCEL after Cancel or the close box, RESTART_EXIT_CODE after a new
    // interface language, -1 when no dialog could be made.
    INT_PTR DoModal(HWND hwndOwner);

protected:
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    LRESULT OnInitDialog();
    LRESULT OnDestroy();
    LRESULT OnBlinkTimer();
    LRESULT OnApply();
    LRESULT OnCancel();
    LRESULT OnTextColor();
    LRESULT OnBackgroundColor();
    LRESULT OnViewOption();
    LRESULT PlacePreview();
    LRESULT OnLanguageSelChange();
    LRESULT OnTransparencyNotify();
    LRESULT OnDpiChanged();
    LRESULT OnExcludedPrograms();
    LRESULT OnShowAt();
    LRESULT OnShowForSelChange();
    LRESULT OnMomentTimer();

    void UpdatePreview();
    void CenterDialog();
    void FillLanguages();
    void FillShowFor();
    void CreatePointerSample();
    // Shows the preview for the chosen time, fades it out as the indicator will, and brings it
    // back after a short pause.
    void PlayMoment();
    int32_t ShowAtChoice() const;
    void SetTransparencyLabel();
    void SetUpLinks();
    void SetUpFonts();
    // The bold and caret fonts made from `font`, the dialog's font at its DPI.
    void SetUpFonts(HFONT font);
    void CreatePreview();
    void FindPreviewBand();
    bool IsChecked(HWND hwndButton) const;
    int TransparencyPos() const;
    // m_crBackground's colour with the alpha the "Transparent BG" box stands for.
    DWORD BackgroundWithAlpha() const;

    CMainDlg* m_pMainDlg;
    std::unique_ptr<CIndicatorWnd> m_pPreview;  // from WM_INITDIALOG to WM_DESTROY
    std::unique_ptr<CLayoutLooksPanel> m_pLooksPanel;  // from WM_INITDIALOG on
    const std::map<WORD, std::wstring>* m_pUILanguages;
    WORD m_wLanguageID;  // only to select the current language in the list
    CHyperLink m_hlEmail;
    CHyperLink m_hlWeb;
    DWORD m_crText = 0;
    DWORD m_crBackground = 0;  // its alpha byte only seeds the colour dialog: the box decides
    // The excluded programs as the "Programs..." dialog left them; stored on Apply.
    std::wstring m_strExcludedPrograms;
    // The time chosen in the "when" list, or the stored one while the list offers no such item.
    int32_t m_nShowForMs = 0;
    int m_nMomentStep = 0;  // of the preview's fade: 0 shown, then the fade's steps, then the pause

    HWND m_hwndLanguage = nullptr;
    HWND m_hwndViewText = nullptr;
    HWND m_hwndViewFlag = nullptr;
    HWND m_hwndSizeSmall = nullptr;
    HWND m_hwndSizeLarge = nullptr;
    HWND m_hwndTransparency = nullptr;
    HWND m_hwndTransparencyPercent = nullptr;
    HWND m_hwndTextColor = nullptr;
    HWND m_hwndBkColor = nullptr;
    HWND m_hwndTransparentBg = nullptr;
    HWND m_hwndAutorun = nullptr;
    HWND m_hwndCaretSample = nullptr;
    HWND m_hwndPosCaret = nullptr;
    HWND m_hwndShowFor = nullptr;
    HWND m_hwndPointerSample = nullptr;  // made here, in the sample caret's place; a child, so it goes with the dialog

    // The sample caret's place in the template and the free band of its group (client
    // coordinates): below the group's title, above the "Transparent BG" box.
    RECT m_rcCaretSampleHome{};
    int m_nBandTop = 0;
    int m_nBandBottom = 0;

    UniqueHfont m_fontBold;   // the labels and group titles
    UniqueHfont m_fontCaret;  // the large sample caret among the position radios
};
