#include "framework/dialog.h"

#include "framework/app_module.h"
#include "framework/creation_record.h"

namespace {

// Messages whose result a dialog procedure returns itself instead of through DWLP_MSGRESULT.
bool ReturnsResultDirectly(UINT uMsg) {
    switch (uMsg) {
    case WM_INITDIALOG:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM:
    case WM_COMPAREITEM:
    case WM_QUERYDRAGICON:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        return true;
    default:
        return false;
    }
}

}  // namespace

CDialog::~CDialog() {
    if (HWND hwnd = m_hWnd) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        m_hWnd = nullptr;
        DestroyWindow(hwnd);
    }
}

HWND CDialog::Create(const DLGTEMPLATE* pTemplate, HWND hwndParent, LPARAM initParam) {
    auto record = PrepareCreation(this, initParam);
    if (!record) return nullptr;
    HWND hwnd = CreateDialogIndirectParamW(g_appModule.Instance(), pTemplate, hwndParent,
                                           DialogProc, reinterpret_cast<LPARAM>(record.get()));
    // A dialog that destroyed itself in WM_INITDIALOG is no window. Wine still hands back its
    // dead handle; the object, unbound at WM_NCDESTROY, knows better.
    return hwnd && hwnd == m_hWnd ? hwnd : nullptr;
}

INT_PTR CDialog::DoModal(const DLGTEMPLATE* pTemplate, HWND hwndParent, LPARAM initParam) {
    auto record = PrepareCreation(this, initParam);
    if (!record) return -1;
    return DialogBoxIndirectParamW(g_appModule.Instance(), pTemplate, hwndParent, DialogProc,
                                   reinterpret_cast<LPARAM>(record.get()));
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CDialog* self;
    if (uMsg == WM_INITDIALOG) {
        const auto* record = reinterpret_cast<const CreationRecord<CDialog>*>(lParam);
        self = record->self;
        lParam = record->param;
        self->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
    } else {
        // Messages before WM_INITDIALOG (WM_SETFONT, creation) and after WM_NCDESTROY find none.
        self = FromHandle(hwnd);
        if (!self) return FALSE;
    }

    const std::optional<LRESULT> result = self->HandleMessage(uMsg, wParam, lParam);

    if (uMsg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, DWLP_USER, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(hwnd);
    }
    if (!result) return FALSE;
    if (ReturnsResultDirectly(uMsg)) return static_cast<INT_PTR>(*result);
    // The handler may have destroyed the window; the call then fails and nothing is lost.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, *result);
    return TRUE;
}
