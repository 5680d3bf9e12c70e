#pragma once
// What the tests of a real main dialog share: the dialog with its tray icon's state in reach,
// and the program's settings key and start-with-Windows entry, emptied for the test and put back
// afterwards.
#include <string>

#include "app/main_dlg.h"
#include "settings/settings_values.h"
#include "tests/app/run_value_guard.h"
#include "tests/win/win_test_support.h"

class ProbeMainDlg : public CMainDlg {
public:
    using CMainDlg::CMainDlg;
    using CTrayIcon::m_hIcon;
    using CTrayIcon::m_szTip;
};

struct ScratchProgramStore {
    testing_support::ScratchKey vendor{std::wstring(L"Software\\") + kVendorKeyName};
    testing_support::ScratchKey product{std::wstring(L"Software\\") + kVendorKeyName + L"\\" +
                                        kProductName};
    RunValueGuard runValue;
};
