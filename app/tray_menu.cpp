// The tray icon's context menu, in the interface language.
#include "app/main_dlg.h"
#include "res/resource.h"
#include "ui/settings_dlg.h"

namespace {

// A click on a notification area that lies on no display (a display removed since) would put the
// menu out of sight; its x is pulled into the nearest display's work area. y stays.
LONG ClampToNearestWorkArea(POINT pt) {
    if (MonitorFromPoint(pt, MONITOR_DEFAULTTONULL)) return pt.x;
    MONITORINFO mi{sizeof(mi)};
    HMONITOR nearest = MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST);
    if (!nearest || !GetMonitorInfoW(nearest, &mi)) return pt.x;
    if (pt.x < mi.rcWork.left) return mi.rcWork.left;
    if (pt.x > mi.rcWork.right) return mi.rcWork.right;
    return pt.x;
}

}  // namespace

void CMainDlg::ShowTrayMenu(POINT pt) {
    // The menu could quit the program under the open dialog: the dialog comes forward instead.
    if (m_pSettingsDlg) {
        if (HWND hwnd = m_pSettingsDlg->Hwnd()) SetForegroundWindow(hwnd);
        return;
    }
    const void* pTemplate = LoadLangResource(RT_MENU, IDR_TRAYMENU);
    if (!pTemplate) return;
    UniqueHmenu menu(LoadMenuIndirectW(static_cast<const MENUTEMPLATEW*>(pTemplate)));
    if (!menu) return;
    HMENU popup = GetSubMenu(menu.get(), 0);
    if (!popup) return;
    SetMenuDefaultItem(popup, ID_SETTINGS, FALSE);
    // Without this the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(m_hWnd);
    TrackPopupMenu(popup, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, ClampToNearestWorkArea(pt), pt.y, 0,
                   m_hWnd, nullptr);
    // Makes the menu's window go away properly on the next click into another program.
    PostMessageW(m_hWnd, WM_NULL, 0, 0);
}
