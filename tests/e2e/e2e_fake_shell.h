#pragma once
// A stand-in for the shell's notification area on a desktop of its own: a window of class
// "Shell_TrayWnd", which is where Shell_NotifyIconW delivers its requests (as WM_COPYDATA with the
// request in dwData), answering each request as the test wishes and recording it. Programs started
// on that desktop (ChildProcess::Start with the desktop's name) talk to it instead of a real shell.
#include <windows.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/unique_handle.h"

namespace e2e {

class FakeShell {
public:
    struct Request {
        DWORD message = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE, ...
        HWND owner = nullptr;
        UINT id = 0;
        UINT callbackMessage = 0;  // 0 unless the request carries NIF_MESSAGE
        std::wstring tip;          // empty unless the request carries NIF_TIP
        bool accepted = false;
    };

    // The desktop the fake shell serves; programs under test are started there.
    static constexpr wchar_t kDesktopName[] = L"OrvaneE2EFakeShell";

    // `refuseAdds`: how many NIM_ADD requests are refused before the shell accepts them. Null
    // when the window cannot be made the desktop's first "Shell_TrayWnd".
    static std::unique_ptr<FakeShell> Start(int refuseAdds);
    ~FakeShell();
    FakeShell(const FakeShell&) = delete;
    FakeShell& operator=(const FakeShell&) = delete;

    std::vector<Request> Requests() const;
    // From now on every add is accepted (the shell has become ready).
    void AcceptAdds();
    HWND Window() const { return m_window; }
    HDESK Desktop() const { return m_desktop.get(); }

private:
    FakeShell() = default;
    void Run(const std::wstring& desktopName);
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT OnCopyData(HWND owner, const COPYDATASTRUCT& data);

    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
    int m_refuseAdds = 0;
    HWND m_window = nullptr;  // owned by m_thread, which destroys it
    UniqueHandle<SimpleHandleTraits<HDESK, CloseDesktop>> m_desktop;
    UniqueKernelHandle m_ready;
    std::thread m_thread;  // joined by the destructor, before the handles above are closed
};

}  // namespace e2e
