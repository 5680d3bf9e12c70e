// Orvane's entry point: one copy per logon session, and the iterations of the main dialog (a new
// interface language rebuilds everything).
#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <memory>
#include <optional>

#include "app/diagnosis.h"
#include "app/diagnosis_command.h"
#include "app/main_dlg.h"
#include "app/messages.h"
#include "app/ui_languages.h"
#include "framework/app_module.h"
#include "framework/message_loop.h"
#include "framework/unique_handle.h"
#include "res/resource.h"

namespace {

constexpr wchar_t kSingleInstanceMutex[] = L"Local\\{9FAF9D80-453E-4b98-A67B-1FD6776755EE}";

// One iteration's message loop; 0 when the main dialog could not start.
int Run(LPWSTR /*cmdLine: the program has no options*/, bool bRestart) {
    CMessageLoop loop;
    g_appModule.AddMessageLoop(&loop);
    HWND hwnd = g_pMainDlg->Create(nullptr, 0);
    if (!hwnd) {
        g_appModule.RemoveMessageLoop();
        return 0;
    }
    // The language just changed in the settings dialog: bring it back in the new language.
    if (bRestart) PostMessageW(hwnd, WM_COMMAND, ID_SETTINGS, 0);
    const int exitCode = loop.Run();
    g_appModule.RemoveMessageLoop();
    return exitCode;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE hInstance, HINSTANCE, LPWSTR cmdLine, int) {
    // The diagnosis report is made beside a running copy, if any, and leaves the settings and the
    // screen-reader flag alone: it speaks the user's own language. Every other argument is ignored.
    if (const std::optional<int> seconds = DiagnosisCommandSeconds(cmdLine ? cmdLine : L"")) {
        const WORD language = ResolveUILanguage(BuildUILanguages(hInstance), GetUserDefaultUILanguage());
        return RunDiagnosisCommand(*seconds, language);
    }
    if (UniqueKernelHandle other{OpenMutexW(0, FALSE, kSingleInstanceMutex)}) return 0;
    // A mutex of that name in a security context we may not open is a running copy too.
    if (GetLastError() == ERROR_ACCESS_DENIED) return 0;
    // Held until the process ends, across restarts.
    UniqueKernelHandle instanceMutex{CreateMutexW(nullptr, TRUE, kSingleInstanceMutex)};
    if (!instanceMutex) return 0;
    // Another copy created it between our open and create.
    if (GetLastError() == ERROR_ALREADY_EXISTS) return 0;
    // Only the one copy: a second one would take the flag from the running one.
    g_screenReader.GiveBackLeftOver();

    INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    // The settings dialog's links open their targets through the shell, which may hand them to
    // shell extensions that need COM on the calling thread. (The caret tracking's accessibility
    // calls run on a thread of their own, which initialises COM for itself.)
    CoInitialize(nullptr);
    g_appModule.Init(hInstance);

    int exitCode = 0;
    // What the previous iteration ended with, the new interface language among them.
    std::optional<SettingsValues> restartValues;
    do {
        auto mainDlg = std::make_unique<CMainDlg>(restartValues ? &*restartValues : nullptr);
        g_pMainDlg = mainDlg.get();
        exitCode = Run(cmdLine, exitCode == RESTART_EXIT_CODE);
        if (mainDlg->Hwnd() && IsWindow(mainDlg->Hwnd())) DestroyWindow(mainDlg->Hwnd());
        restartValues = static_cast<const SettingsValues&>(*mainDlg);
        mainDlg.reset();
        g_pMainDlg = nullptr;
    } while (exitCode == RESTART_EXIT_CODE);
    // After the last teardown, so that no window of ours switches it on again meanwhile.
    g_screenReader.Release();

    g_appModule.Term();
    CoUninitialize();
    return exitCode;
}
