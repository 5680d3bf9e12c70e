/*
 * Lets either colour button pick a colour modally, stores a confirmed one as the settings dialog's
 * working value and redraws the preview; a cancel changes neither.
 */
#include "ui/color_choice.h"

#include "framework/color_dialog.h"
#include "ui/settings_dlg.h"

std::optional<COLORREF> ChooseWorkingColour(DWORD initial) {
    // As the working colour is held, the background's alpha byte included.
    CColorDialog dialog(initial, CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK, CustomColours());
    if (dialog.DoModal(GetActiveWindow()) != IDOK) return std::nullopt;
    return dialog.GetColor() & 0x00FFFFFF;
}

LRESULT CSettingsDlg::OnTextColor() {
    if (const auto colour = ChooseWorkingColour(m_crText)) {
        m_crText = *colour;
        UpdatePreview();
    }
    return 0;
}

LRESULT CSettingsDlg::OnBackgroundColor() {
    if (const auto colour = ChooseWorkingColour(m_crBackground)) {
        // The top byte becomes 0 here; BackgroundWithAlpha masks it out anyway and takes the alpha
        // from the check box.
        m_crBackground = *colour;
        UpdatePreview();
    }
    return 0;
}
