#pragma once
// A plain window of a class the framework registers, bound to its C++ object from WM_NCCREATE
// to WM_NCDESTROY.
#include <windows.h>

#include <optional>

class CWindow {
public:
    CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;
    // A window that outlives its object is cut loose and destroyed without reaching the object.
    virtual ~CWindow();

    // Registers the class on first use. Null when no window results (GetLastError says why).
    HWND Create(HWND hwndParent, const RECT& rc, const wchar_t* pszTitle, DWORD dwStyle,
                DWORD dwExStyle);

    HWND Hwnd() const { return m_hWnd; }

protected:
    // The window class this object's windows belong to.
    virtual const wchar_t* ClassName() const = 0;
    // The window's routing table: a value means the message was handled and is its result;
    // nothing passes it to DefaultMessage.
    virtual std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    // Runs after WM_NCDESTROY, when the object is no longer bound to `hwnd`.
    virtual void OnFinalMessage(HWND /*hwnd*/) {}

    // What an unhandled message gets. A control subclassed later would call its original
    // procedure here instead.
    LRESULT DefaultMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
        return CallWindowProcW(m_pfnSuperWindowProc, m_hWnd, uMsg, wParam, lParam);
    }

    HWND m_hWnd = nullptr;
    WNDPROC m_pfnSuperWindowProc = DefWindowProcW;

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
};
