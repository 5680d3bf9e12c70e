#pragma once
// A dialog built from an in-memory template (the program picks each template in the interface
// language itself) and bound to its C++ object from WM_INITDIALOG to WM_NCDESTROY.
#include <windows.h>

#include <optional>

class CDialog {
public:
    CDialog() = default;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;
    // A window that outlives its object is cut loose and destroyed without reaching the object.
    virtual ~CDialog();

    // Modeless. WM_INITDIALOG runs inside; null when no window results, also when WM_INITDIALOG
    // destroyed it. `initParam` reaches HandleMessage as WM_INITDIALOG's lParam.
    HWND Create(const DLGTEMPLATE* pTemplate, HWND hwndParent, LPARAM initParam);
    // Modal: the EndDialog result, or -1 when no dialog was made.
    INT_PTR DoModal(const DLGTEMPLATE* pTemplate, HWND hwndParent, LPARAM initParam);

    HWND Hwnd() const { return m_hWnd; }
    // The object bound to a dialog window made by this class; null outside that span.
    static CDialog* FromHandle(HWND hwnd) {
        return reinterpret_cast<CDialog*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    }

protected:
    // The dialog's routing table: a value means the message was handled and is its result;
    // nothing leaves the message to the default dialog processing.
    virtual std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    // Runs after WM_NCDESTROY, when the object is no longer bound to `hwnd`.
    virtual void OnFinalMessage(HWND /*hwnd*/) {}

    HWND m_hWnd = nullptr;

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
