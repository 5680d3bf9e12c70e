// Waits until the shell's taskbar (and with it the notification area) exists on this process's
// desktop, so that nothing started afterwards sees the shell refuse its icon only because
// explorer.exe was still coming up. Exit code 1 (and a line saying so) after the deadline.
//
// With "hold" it then stays until it is killed: Wine closes a desktop, and its explorer.exe with
// the taskbar, about a second after the last program on it has ended, so a session whose
// programs come and go (one test after another) keeps one program there all along.
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    const DWORD deadlineMs =
        argc > 1 ? static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)) : 60000;
    const bool hold = argc > 2 && std::wcscmp(argv[2], L"hold") == 0;
    const ULONGLONG start = GetTickCount64();
    // Asking for any window makes Wine start the desktop process when it is not running yet.
    while (!FindWindowW(L"Shell_TrayWnd", nullptr)) {
        if (GetTickCount64() - start > deadlineMs) {
            std::printf("no Shell_TrayWnd after %lu ms\n", static_cast<unsigned long>(deadlineMs));
            return 1;
        }
        Sleep(20);
    }
    if (hold) Sleep(INFINITE);
    return 0;
}
