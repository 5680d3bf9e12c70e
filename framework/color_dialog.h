#pragma once
// The system colour dialog, run modally and bound to its object while it is up.
#include <windows.h>

#include <commdlg.h>

class CColorDialog {
public:
    // `customColours`: the 16 colours the dialog offers and updates in place; it must outlive
    // every run.
    CColorDialog(COLORREF initial, DWORD flags, COLORREF* customColours);
    CColorDialog(const CColorDialog&) = delete;
    CColorDialog& operator=(const CColorDialog&) = delete;

    // IDOK when the user confirmed a colour, IDCANCEL when he cancelled or the dialog failed,
    // -1 with ERROR_OUTOFMEMORY when the binding could not be prepared (nothing is shown then).
    INT_PTR DoModal(HWND hwndOwner);
    COLORREF GetColor() const { return m_cc.rgbResult; }
    // The dialog's window while it runs, else null.
    HWND Hwnd() const { return m_hWnd; }

    CHOOSECOLORW m_cc{};

private:
    static UINT_PTR CALLBACK HookProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
};
