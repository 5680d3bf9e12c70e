// The tray icon's bookkeeping on a real owner window: what reaches the shell, what a refusing
// shell leaves behind, the tooltip's limit, and which clicks open the menu.
#include "app/tray_icon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/window.h"

namespace {

class ProbeTrayWindow : public CWindow, public CTrayIcon {
public:
    std::vector<POINT> menus;  // every ShowTrayMenu call

    using CTrayIcon::m_bInstalled;
    using CTrayIcon::m_hIcon;
    using CTrayIcon::m_szTip;
    using CTrayIcon::m_uCallbackMessage;
    using CTrayIcon::m_uID;

    HWND CreateWithIcon(bool withIcon) {
        HWND hwnd = Create(nullptr, RECT{0, 0, 10, 10}, L"", WS_POPUP, WS_EX_TOOLWINDOW);
        if (hwnd && withIcon)
            SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                         reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION)));
        return hwnd;
    }

protected:
    const wchar_t* ClassName() const override { return L"OrvaneTrayProbe"; }
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        HandleTrayMessage(uMsg, wParam, lParam);
        return std::nullopt;
    }
    HWND TrayOwnerWindow() const override { return m_hWnd; }
    void ShowTrayMenu(POINT pt) override { menus.push_back(pt); }
};

TEST(TrayIconTest, WithoutAnOwnerWindowEveryOperationFails) {
    ProbeTrayWindow tray;
    EXPECT_FALSE(tray.InstallIcon());
    EXPECT_FALSE(tray.SetTooltipText(L"tip"));
    EXPECT_FALSE(tray.SetIcon(LoadIconW(nullptr, IDI_APPLICATION)));
    EXPECT_FALSE(tray.RemoveIcon());
    EXPECT_FALSE(tray.m_bInstalled);
}

TEST(TrayIconTest, OwnerWithoutAnyIconInstallsNothing) {
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(false));
    EXPECT_FALSE(tray.InstallIcon());
    EXPECT_FALSE(tray.m_bInstalled);
    EXPECT_EQ(tray.m_hIcon, nullptr);
    DestroyWindow(tray.Hwnd());
}

TEST(TrayIconTest, InstallTakesTheWindowsSmallIconAndTheRegisteredCallbackMessage) {
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(true));
    const BOOL added = tray.InstallIcon();
    EXPECT_EQ(tray.m_uID, 1u);
    EXPECT_EQ(tray.m_uCallbackMessage, TrayNotifyMessage());
    EXPECT_EQ(tray.m_uCallbackMessage,
              RegisterWindowMessageW(L"{407d42d2-30a8-4e30-a329-18bec2e35a9d}"));
    EXPECT_EQ(tray.m_hIcon, LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_EQ(tray.m_bInstalled, added);
    DestroyWindow(tray.Hwnd());
    EXPECT_FALSE(tray.m_bInstalled);
}

TEST(TrayIconTest, RefusedIconIsNeitherBroughtBackByTaskbarCreatedNorRemovedAtDestroy) {
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(true));
    // Only a desktop without a taskbar refuses; one with a taskbar cannot show this case.
    if (tray.InstallIcon()) {
        DestroyWindow(tray.Hwnd());
        GTEST_SKIP() << "this desktop's shell accepts icons";
    }
    SendMessageW(tray.Hwnd(), TaskbarCreatedMessage(), 0, 0);
    EXPECT_FALSE(tray.m_bInstalled);
    // Clicks on an icon that is not there open nothing.
    SendMessageW(tray.Hwnd(), TrayNotifyMessage(), 1, WM_RBUTTONUP);
    EXPECT_TRUE(tray.menus.empty());
    DestroyWindow(tray.Hwnd());
}

TEST(TrayIconTest, TaskbarCreatedWhileTheIconIsStillShownKeepsIt) {
    // Any program may broadcast the message; the shell then refuses the second add.
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(true));
    if (!tray.InstallIcon()) {
        DestroyWindow(tray.Hwnd());
        GTEST_SKIP() << "this desktop's shell refuses icons";
    }
    SendMessageW(tray.Hwnd(), TaskbarCreatedMessage(), 0, 0);
    EXPECT_TRUE(tray.m_bInstalled);
    SendMessageW(tray.Hwnd(), TrayNotifyMessage(), 1, WM_RBUTTONUP);
    EXPECT_EQ(tray.menus.size(), 1u);
    DestroyWindow(tray.Hwnd());
    EXPECT_FALSE(tray.m_bInstalled);  // and it is removed at the end
}

TEST(TrayIconTest, TooltipKeepsAtMost127Characters) {
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(true));
    struct Case {
        std::wstring text;
        std::wstring kept;
    };
    const Case cases[] = {
        {L"Orvane - keyboard layout indicator", L"Orvane - keyboard layout indicator"},
        {std::wstring(127, L'a'), std::wstring(127, L'a')},
        {std::wstring(200, L'b'), std::wstring(127, L'b')},
        {L"", L""},
    };
    for (const Case& c : cases) {
        tray.SetTooltipText(c.text.c_str());
        EXPECT_EQ(std::wstring(tray.m_szTip), c.kept);
    }
    tray.SetTooltipText(L"x");
    tray.SetTooltipText(nullptr);
    EXPECT_EQ(std::wstring(tray.m_szTip), L"");
    DestroyWindow(tray.Hwnd());
}

TEST(TrayIconTest, ButtonReleasesOnTheInstalledIconOpenTheMenuAndNothingElseDoes) {
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(true));
    const BOOL added = tray.InstallIcon();
    tray.m_bInstalled = TRUE;  // as if the shell had accepted it
    struct Case {
        WPARAM id;
        LPARAM mouse;
        bool opens;
    };
    const Case cases[] = {
        {1, WM_LBUTTONUP, true},    {1, WM_RBUTTONUP, true},      {1, WM_LBUTTONDOWN, false},
        {1, WM_RBUTTONDOWN, false}, {1, WM_LBUTTONDBLCLK, false}, {1, WM_MOUSEMOVE, false},
        {2, WM_RBUTTONUP, false},  // another icon's identifier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mouse);
        tray.menus.clear();
        SendMessageW(tray.Hwnd(), TrayNotifyMessage(), c.id, c.mouse);
        EXPECT_EQ(tray.menus.size(), c.opens ? 1u : 0u);
    }
    tray.m_bInstalled = added;  // a real icon is removed with its window
    DestroyWindow(tray.Hwnd());
}

TEST(TrayIconTest, MinimizingHidesTheOwnerOnlyWhileTheIconIsInstalled) {
    for (BOOL installed : {FALSE, TRUE}) {
        ProbeTrayWindow tray;
        ASSERT_TRUE(tray.CreateWithIcon(true));
        tray.m_bInstalled = installed;
        ShowWindow(tray.Hwnd(), SW_SHOWNOACTIVATE);
        SendMessageW(tray.Hwnd(), WM_SIZE, SIZE_MINIMIZED, 0);
        EXPECT_EQ(IsWindowVisible(tray.Hwnd()), !installed);
        tray.m_bInstalled = FALSE;
        DestroyWindow(tray.Hwnd());
    }
}

}  // namespace
