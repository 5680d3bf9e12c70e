/*
 * Finds windows of other processes by polling: WaitUntil repeats a condition, and the WaitFor
 * functions pass it a lambda that takes a fresh snapshot through TopLevelWindows on each round.
 * Nothing is kept between calls, so a returned handle is only as current as the last round. The
 * small queries read a window's style, class and position directly, without sending it a message.
 */
#include "tests/e2e/e2e_windows.h"

namespace e2e {

bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs) {
    const ULONGLONG start = GetTickCount64();
    for (;;) {
        if (condition()) return true;
        // One last check after the deadline catches a condition that came true during the final
        // sleep; even a timeout of 0 checks at least once.
        if (GetTickCount64() - start > timeoutMs) return condition();
        Sleep(20);
    }
}

std::wstring ClassName(HWND window) {
    // Starts empty, so a window that has just gone yields an empty name that matches no class.
    wchar_t name[256] = L"";
    GetClassNameW(window, name, ARRAYSIZE(name));
    return name;
}

std::string Describe(POINT p) { return std::to_string(p.x) + "," + std::to_string(p.y); }

std::string Describe(const RECT& rc) {
    return "[" + Describe(POINT{rc.left, rc.top}) + " - " + Describe(POINT{rc.right, rc.bottom}) + "]";
}

bool IsShown(HWND window) { return (GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }

POINT TopLeft(HWND window) {
    RECT rc{};
    GetWindowRect(window, &rc);
    return {rc.left, rc.top};
}

bool IsShownAt(HWND window, POINT at) {
    const POINT now = TopLeft(window);
    return IsShown(window) && now.x == at.x && now.y == at.y;
}

std::vector<HWND> TopLevelWindows(const wchar_t* className, DWORD processId, HDESK desktop) {
    struct Query {
        const wchar_t* className;
        DWORD processId;
        std::vector<HWND> found;
    } query{className, processId, {}};
    // Captures nothing, as a plain callback pointer requires; the query travels in the LPARAM
    // instead.
    const WNDENUMPROC collect = [](HWND window, LPARAM param) -> BOOL {
        auto& q = *reinterpret_cast<Query*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if ((q.processId == 0 || owner == q.processId) && ClassName(window) == q.className)
            q.found.push_back(window);
        return TRUE;
    };
    if (desktop) EnumDesktopWindows(desktop, collect, reinterpret_cast<LPARAM>(&query));
    else EnumWindows(collect, reinterpret_cast<LPARAM>(&query));
    return query.found;
}

HWND WaitForWindow(const wchar_t* className, DWORD processId, HWND exclude, HDESK desktop,
                   DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            const auto windows = TopLevelWindows(className, processId, desktop);
            // An excluded window still counts towards the size: while old and new both exist there
            // are 2, and the wait goes on until the old one is gone.
            found = windows.size() == 1 && windows[0] != exclude ? windows[0] : nullptr;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

HWND WaitForHiddenDialog(DWORD processId, HWND exclude, HDESK desktop, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil(
        [&] {
            // Cleared each round, so a handle from an earlier round cannot survive the deadline.
            found = nullptr;
            int count = 0;
            for (HWND window : TopLevelWindows(L"#32770", processId, desktop)) {
                if (IsShown(window)) continue;
                found = window;
                ++count;
            }
            // Two hidden dialogs are ambiguous, so neither is taken, even when one is `exclude`.
            if (count != 1 || found == exclude) found = nullptr;
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

HWND VisiblePopupMenu(DWORD processId, HDESK desktop) {
    for (HWND window : TopLevelWindows(L"#32768", processId, desktop))
        if (IsShown(window)) return window;
    return nullptr;
}

HWND WaitForPopupMenu(DWORD processId, DWORD timeoutMs) {
    HWND found = nullptr;
    WaitUntil([&] { return (found = VisiblePopupMenu(processId)) != nullptr; }, timeoutMs);
    return found;
}

UINT TrayCallbackMessage() {
    return RegisterWindowMessageW(L"{407d42d2-30a8-4e30-a329-18bec2e35a9d}");
}

UINT TaskbarCreatedMessage() { return RegisterWindowMessageW(L"TaskbarCreated"); }

}  // namespace e2e
