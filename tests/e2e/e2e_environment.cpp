/*
 * Tells the tests where they run and which programs to start, and reads or removes icons in the
 * notification area. The icons are reached through the tooltip windows of the process that owns
 * the taskbar: the probe lists each window's tools, and a tool with a non-empty rectangle counts
 * as an icon. Without a taskbar there are no such windows, so the tray reads as empty and not as
 * an error.
 */
#include "tests/e2e/e2e_environment.h"

#include <shellapi.h>

#include <algorithm>
#include <string>

#include "tests/e2e/e2e_windows.h"
#include "tests/support/host_path.h"

namespace e2e {

bool OnTestDesktop() { return GetEnvironment(L"ORVANE_E2E_DESKTOP") == L"1"; }

bool TestDesktopReady() {
    return OnTestDesktop() && FindWindowW(L"Shell_TrayWnd", nullptr) != nullptr;
}

std::wstring ProgramPath() { return testing_support::HostPath(ORVANE_E2E_PROGRAM); }
std::wstring FixtureTrayAppPath() { return testing_support::HostPath(ORVANE_E2E_FIXTURE_TRAY_APP); }
std::wstring ProbeDllPath() { return testing_support::HostPath(ORVANE_E2E_PROBE_DLL); }

std::optional<LANGID> LocaleUserLanguage() {
    auto locale = GetEnvironment(L"ORVANE_E2E_LOCALE");  // such as "ru_RU.UTF-8"
    if (!locale) return std::nullopt;
    // Without a dot the whole name is kept. "ru_RU.UTF-8" becomes "ru_RU", then "ru-RU", then
    // 0x0419; a name Windows does not know gives 0, not an empty result.
    locale = locale->substr(0, locale->find(L'.'));
    std::replace(locale->begin(), locale->end(), L'_', L'-');
    return LANGIDFROMLCID(LocaleNameToLCID(locale->c_str(), 0));
}

std::vector<HWND> TrayTooltips() {
    DWORD shell = 0;
    if (HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr))
        GetWindowThreadProcessId(tray, &shell);
    return shell ? TopLevelWindows(L"tooltips_class32", shell) : std::vector<HWND>{};
}

std::optional<std::vector<std::wstring>> TrayIconTips(const Probe& probe) {
    std::vector<std::wstring> tips;
    for (HWND tooltip : TrayTooltips()) {
        const auto tools = probe.TooltipTools(tooltip);
        // One unreadable tooltip fails the whole read, so a partial list is never taken for the
        // full tray.
        if (!tools) return std::nullopt;
        for (const auto& tool : *tools)
            if (!IsRectEmpty(&tool.rect)) tips.push_back(tool.text);
    }
    return tips;
}

std::optional<RECT> WaitForTrayIconRect(const Probe& probe, const std::wstring& tip) {
    RECT icon{};
    const bool found = WaitUntil([&] {
        for (HWND tooltip : TrayTooltips()) {
            const auto tools = probe.TooltipTools(tooltip);
            // Skipped here, unlike in TrayIconTips: the icon may be in another tooltip, or
            // readable at the next poll.
            if (!tools) continue;
            for (const auto& tool : *tools) {
                if (IsRectEmpty(&tool.rect) || tool.text != tip) continue;
                icon = tool.rect;
                // The rectangle is relative to its owner window. Both corners are moved to screen
                // coordinates: with the owner at (1000, 740), (10, 4)-(26, 20) becomes (1010,
                // 744)-(1026, 760).
                MapWindowPoints(tool.owner, nullptr, reinterpret_cast<POINT*>(&icon), 2);
                return true;
            }
        }
        return false;
    });
    return found ? std::optional<RECT>(icon) : std::nullopt;
}

// Window and id together name the icon, so this process can delete one that another added; false
// when the shell refuses.
bool RemoveTrayIcon(HWND owner, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

}  // namespace e2e
