#include "tests/e2e/e2e_fake_shell.h"

#include <shellapi.h>

#include <functional>

#include "tests/e2e/e2e_windows.h"

namespace e2e {
namespace {

// Wine's shell32 hands the notification area a platform-independent copy of NOTIFYICONDATA;
// these are its leading fields (the rest, icon bits included, is not needed here).
struct WineNotifyData {
    LONG owner;
    UINT id;
    UINT flags;
    UINT callbackMessage;
    WCHAR tip[128];
};

// Like WaitUntil, but keeps this thread's windows answering (explorer.exe talks to the windows of
// its desktop while it comes up).
void PumpUntil(const std::function<bool()>& condition) {
    const ULONGLONG start = GetTickCount64();
    while (!condition() && GetTickCount64() - start < kDeadlineMs) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

}  // namespace

std::unique_ptr<FakeShell> FakeShell::Start(int refuseAdds) {
    std::unique_ptr<FakeShell> shell(new FakeShell);
    shell->m_refuseAdds = refuseAdds;
    shell->m_ready.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!shell->m_ready) return nullptr;
    shell->m_thread = std::thread([raw = shell.get()] { raw->Run(kDesktopName); });
    WaitForSingleObject(shell->m_ready.get(), INFINITE);  // Run sets it on every path
    if (!shell->m_window) return nullptr;
    return shell;
}

FakeShell::~FakeShell() {
    if (m_window) PostMessageW(m_window, WM_CLOSE, 0, 0);
    if (m_thread.joinable()) m_thread.join();
}

std::vector<FakeShell::Request> FakeShell::Requests() const {
    std::lock_guard lock(m_mutex);
    return m_requests;
}

void FakeShell::Run(const std::wstring& desktopName) {
    // A thread joins another desktop only before it owns any window.
    m_desktop.reset(
        CreateDesktopW(desktopName.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr));
    if (m_desktop && SetThreadDesktop(m_desktop.get())) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = WindowProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"Shell_TrayWnd";
        RegisterClassW(&windowClass);
        // Wine's explorer.exe, started for the new desktop by our first window, adds a hidden
        // "Shell_TrayWnd" of its own that refuses icons where there is no taskbar. Topmost, ours
        // comes first in z-order, where Shell_NotifyIconW looks; once explorer's is there too,
        // the check below makes sure of it.
        m_window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"Shell_TrayWnd", L"",
                                   WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, windowClass.hInstance,
                                   this);
        if (m_window) {
            PumpUntil([&] {
                return TopLevelWindows(L"Shell_TrayWnd", 0, m_desktop.get()).size() > 1;
            });
            if (FindWindowW(L"Shell_TrayWnd", nullptr) != m_window) {
                DestroyWindow(m_window);
                m_window = nullptr;
            }
        }
    }
    SetEvent(m_ready.get());
    if (m_window) {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK FakeShell::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(
            reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<FakeShell*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    switch (message) {
    case WM_COPYDATA:
        if (self)
            return self->OnCopyData(reinterpret_cast<HWND>(wParam),
                                    *reinterpret_cast<const COPYDATASTRUCT*>(lParam));
        return FALSE;
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

void FakeShell::AcceptAdds() {
    std::lock_guard lock(m_mutex);
    m_refuseAdds = 0;
}

LRESULT FakeShell::OnCopyData(HWND owner, const COPYDATASTRUCT& data) {
    Request request;
    request.message = static_cast<DWORD>(data.dwData);
    request.owner = owner;
    if (data.cbData >= sizeof(WineNotifyData)) {
        const auto* notify = static_cast<const WineNotifyData*>(data.lpData);
        request.id = notify->id;
        if (notify->flags & NIF_MESSAGE) request.callbackMessage = notify->callbackMessage;
        if (notify->flags & NIF_TIP) request.tip.assign(notify->tip, wcsnlen(notify->tip, 128));
    }
    std::lock_guard lock(m_mutex);
    request.accepted = !(request.message == NIM_ADD && m_refuseAdds > 0);
    if (request.message == NIM_ADD && m_refuseAdds > 0) --m_refuseAdds;
    m_requests.push_back(request);
    return request.accepted;
}

}  // namespace e2e
