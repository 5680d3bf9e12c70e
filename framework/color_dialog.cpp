#include "framework/color_dialog.h"

#include "framework/creation_record.h"

namespace {

// The dialog's custom data stays unused: the object reaches its hook through the thread that
// runs it, as a window object reaches its procedure through its creation record.
thread_local CreationRecord<CColorDialog>* t_pPending = nullptr;

}  // namespace

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, COLORREF* customColours) {
    m_cc.lStructSize = sizeof(m_cc);
    m_cc.rgbResult = initial;
    m_cc.lpCustColors = customColours;
    m_cc.Flags = flags | CC_ENABLEHOOK;
    m_cc.lpfnHook = HookProc;
}

INT_PTR CColorDialog::DoModal(HWND hwndOwner) {
    auto record = PrepareCreation(this, 0);
    if (!record) return -1;
    m_cc.hwndOwner = hwndOwner;
    t_pPending = record.get();
    const BOOL confirmed = ChooseColorW(&m_cc);
    // A dialog that failed before its first message leaves the record unclaimed.
    t_pPending = nullptr;
    m_hWnd = nullptr;
    return confirmed ? IDOK : IDCANCEL;
}

UINT_PTR CALLBACK CColorDialog::HookProc(HWND hwnd, UINT uMsg, WPARAM, LPARAM) {
    if (uMsg == WM_INITDIALOG && t_pPending) {
        t_pPending->self->m_hWnd = hwnd;
        t_pPending = nullptr;
    }
    // Everything else is the system dialog's own processing.
    return 0;
}
