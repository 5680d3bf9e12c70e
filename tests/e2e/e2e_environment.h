#pragma once
// What the end-to-end tests need from the desktop that tools/e2e-desktop prepared: the paths of
// the programs under test, the locales, and the shell's notification area.
#include <windows.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/e2e/e2e_probe_client.h"
#include "tests/e2e/e2e_process.h"

namespace e2e {

// True inside tools/e2e-desktop; elsewhere there is no shell and no tray to test against.
bool OnTestDesktop();
// True on that desktop while its shell's taskbar is there.
bool TestDesktopReady();

// Fails the current test when it does not run on the test desktop with its taskbar: a lane run
// without its desktop must not pass by skipping every test. Only the test's own steps are left
// out; its clean-up must check OnTestDesktop() before it touches a registry or files that may
// belong to a real user.
#define E2E_REQUIRE_DESKTOP()                                                               \
    do {                                                                                    \
        if (!::e2e::TestDesktopReady())                                                     \
            GTEST_FAIL() << "needs the Wine desktop with the shell of tools/e2e-desktop "   \
                            "(make test-e2e)";                                              \
    } while (0)

std::wstring ProgramPath();       // out/Orvane/Orvane.exe
std::wstring FixtureTrayAppPath();
std::wstring ProbeDllPath();

// The user default language that the test process was meant to have: the language of the Unix
// locale named in ORVANE_E2E_LOCALE (ctest gives some tests one; see CMakeLists.txt); nothing
// when the test runs in the desktop's own locale.
std::optional<LANGID> LocaleUserLanguage();

// The tooltip controls of the taskbar's process; the notification area's keeps one tool per
// place of an icon.
std::vector<HWND> TrayTooltips();

// The tooltips of the icons shown in the notification area (Wine's shell keeps one tooltip tool
// per place and empties the place's rectangle when its icon goes); nothing when the probe got no
// answer.
std::optional<std::vector<std::wstring>> TrayIconTips(const Probe& probe);
// Where the notification area shows the icon whose tooltip is `tip`, on the screen: its tooltip
// tool's rectangle, waiting for it; nothing after the deadline.
std::optional<RECT> WaitForTrayIconRect(const Probe& probe, const std::wstring& tip);

// Readable failure messages for menus.
inline void PrintTo(const MenuItem& item, std::ostream* out) {
    *out << item.id << ' ' << ::testing::PrintToString(item.text)
         << (item.isDefault ? " (default)" : "");
}

// Takes an icon out of the notification area behind its owner's back, as a shell that restarts
// loses every icon.
bool RemoveTrayIcon(HWND owner, UINT id);

}  // namespace e2e
