/*
 * Binds a native window to its C++ object through GWLP_USERDATA. Create passes the object in a
 * creation record, WindowProc stores it at WM_NCCREATE, and later messages find it there and go to
 * HandleMessage, then to DefaultMessage if unhandled. WM_NCDESTROY or the destructor ends the
 * binding, whichever comes first.
 */
#include "framework/window.h"

#include "framework/app_module.h"
#include "framework/creation_record.h"

CWindow::~CWindow() {
    if (HWND hwnd = m_hWnd) {
        // Cleared before DestroyWindow, so the messages it sends go to DefWindowProcW: the derived
        // part is already gone, and HandleMessage would be a pure virtual call.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        DestroyWindow(hwnd);
    }
}

HWND CWindow::Create(HWND hwndParent, const RECT& rc, const wchar_t* pszTitle, DWORD dwStyle,
                     DWORD dwExStyle) {
    const HINSTANCE hInstance = g_appModule.Instance();
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(hInstance, ClassName(), &wc)) {
        wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = hInstance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = ClassName();
        // Another thread may have registered it in between, which is just as good.
        if (!RegisterClassExW(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
    }
    // The record has to live until CreateWindowExW returns, because WM_NCCREATE arrives inside
    // that call.
    auto record = PrepareCreation(this, 0);
    if (!record) return nullptr;
    return CreateWindowExW(dwExStyle, ClassName(), pszTitle, dwStyle, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, hwndParent, nullptr, hInstance,
                           record.get());
}

LRESULT CALLBACK CWindow::WindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    CWindow* self;
    if (uMsg == WM_NCCREATE) {
        const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        self = static_cast<const CreationRecord<CWindow>*>(cs->lpCreateParams)->self;
        self->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        // WM_GETMINMAXINFO comes before WM_NCCREATE; nothing comes after WM_NCDESTROY.
        self = reinterpret_cast<CWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (!self) return DefWindowProcW(hwnd, uMsg, wParam, lParam);
    }

    const std::optional<LRESULT> handled = self->HandleMessage(uMsg, wParam, lParam);
    if (uMsg != WM_NCDESTROY) return handled ? *handled : self->DefaultMessage(uMsg, wParam, lParam);

    const LRESULT result = handled ? *handled : self->DefaultMessage(uMsg, wParam, lParam);
    // DefaultMessage uses m_hWnd, so unbinding waits until it has run. After OnFinalMessage only
    // the local result is read, so an override may delete the object.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->m_hWnd = nullptr;
    self->OnFinalMessage(hwnd);
    return result;
}
