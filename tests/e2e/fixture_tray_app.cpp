// A stand-in for a tray program, used to prove the test driver itself: a hidden dialog that adds
// a tray icon (identifier 1, the program's tray callback message), opens a menu "Quit" / "Settings"
// (default) on a button release over the icon, adds the icon again on "TaskbarCreated" when the
// first add succeeded, and ends with exit code 0 on "Quit" (WM_COMMAND 57665) or WM_CLOSE.
// Its first argument is the tooltip; with "--language" it only exits with its user default
// language identifier. Exit code 3 when its window cannot be created.
#include <windows.h>
#include <shellapi.h>

#include <cwchar>

namespace {

constexpr UINT kQuit = 57665;
constexpr UINT kSettings = 32785;

UINT g_trayMessage;
UINT g_taskbarCreated;
bool g_installed;
const wchar_t* g_tip = L"";

NOTIFYICONDATAW IconData(HWND hwnd) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = hwnd;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = g_trayMessage;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcsncpy(data.szTip, g_tip, 127);
    return data;
}

void ShowMenu(HWND hwnd) {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, kQuit, L"Quit");
    AppendMenuW(menu, MF_STRING, kSettings, L"Settings");
    SetMenuDefaultItem(menu, kSettings, FALSE);
    POINT pt;
    GetCursorPos(&pt);
    SetForegroundWindow(hwnd);
    TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, pt.x, pt.y, 0, hwnd, nullptr);
    PostMessageW(hwnd, WM_NULL, 0, 0);
    DestroyMenu(menu);
}

INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        NOTIFYICONDATAW data = IconData(hwnd);
        g_installed = Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
        return TRUE;
    }
    if (message == g_trayMessage && wParam == 1 && g_installed &&
        (lParam == WM_LBUTTONUP || lParam == WM_RBUTTONUP)) {
        ShowMenu(hwnd);
        return TRUE;
    }
    if (message == g_taskbarCreated && g_installed) {
        NOTIFYICONDATAW data = IconData(hwnd);
        Shell_NotifyIconW(NIM_ADD, &data);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == kQuit || LOWORD(wParam) == IDCANCEL)) {
        DestroyWindow(hwnd);
        PostQuitMessage(0);
        return TRUE;
    }
    if (message == WM_DESTROY && g_installed) {
        NOTIFYICONDATAW data = IconData(hwnd);
        Shell_NotifyIconW(NIM_DELETE, &data);
        return TRUE;
    }
    return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    if (__argc > 1 && wcscmp(__wargv[1], L"--language") == 0) return GetUserDefaultLangID();
    if (__argc > 1) g_tip = __wargv[1];
    g_trayMessage = RegisterWindowMessageW(L"{407d42d2-30a8-4e30-a329-18bec2e35a9d}");
    g_taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");

    // A template without controls, not visible: the same kind of window the real program hides.
    alignas(DWORD) WORD dialogTemplate[32] = {};
    auto* header = reinterpret_cast<DLGTEMPLATE*>(dialogTemplate);
    header->style = WS_POPUP | WS_SYSMENU;
    header->cx = 100;
    header->cy = 60;
    HWND hwnd = CreateDialogIndirectParamW(instance, header, nullptr, DialogProc, 0);
    if (!hwnd) return 3;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (!IsDialogMessageW(hwnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    return static_cast<int>(msg.wParam);
}
