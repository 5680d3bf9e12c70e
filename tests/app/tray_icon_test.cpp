// The tray icon's bookkeeping on a real owner window: what reaches the shell, what a refusing
// shell leaves behind, the tooltip's limit, and which clicks open the menu.
#include "app/tray_icon.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/window.h"
#include "tests/e2e/e2e_fake_shell.h"

namespace {

// A real window that acts as its own tray owner. It makes the tray's inner state public, so that
// tests can compare it and also set it by hand, and it records menu requests instead of opening a
// menu.
class ProbeTrayWindow : public CWindow, public CTrayIcon {
public:
    std::vector<POINT> menus;  // every ShowTrayMenu call

    using CTrayIcon::IsRetrying;
    using CTrayIcon::m_bInstalled;
    using CTrayIcon::m_hIcon;
    using CTrayIcon::m_nRetriesLeft;
    using CTrayIcon::m_uRetryPeriodMs;
    using CTrayIcon::m_szTip;
    using CTrayIcon::m_uCallbackMessage;
    using CTrayIcon::m_uID;

    HWND CreateWithIcon(bool withIcon) {
        HWND hwnd = Create(nullptr, RECT{0, 0, 10, 10}, L"", WS_POPUP, WS_EX_TOOLWINDOW);
        // The icon is set on the window, not handed to the tray: InstallIcon has to find it there
        // by itself.
        if (hwnd && withIcon)
            SendMessageW(hwnd, WM_SETICON, ICON_SMALL,
                         reinterpret_cast<LPARAM>(LoadIconW(nullptr, IDI_APPLICATION)));
        return hwnd;
    }

protected:
    const wchar_t* ClassName() const override { return L"OrvaneTrayProbe"; }
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        // The tray code is offered each message that arrives here. Its result is dropped, because
        // the tests judge by the state and the recorded menus.
        HandleTrayMessage(uMsg, wParam, lParam);
        return std::nullopt;
    }
    // Null until the window is created, which is what the test without an owner relies on.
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
    // The desktop's shell may accept or refuse the icon. The checks below hold either way, so the
    // answer is only compared with m_bInstalled.
    const BOOL added = tray.InstallIcon();
    EXPECT_EQ(tray.m_uID, 1u);
    EXPECT_EQ(tray.m_uCallbackMessage, TrayNotifyMessage());
    EXPECT_EQ(tray.m_uCallbackMessage,
              RegisterWindowMessageW(L"{407d42d2-30a8-4e30-a329-18bec2e35a9d}"));
    // LoadIconW gives the same shared handle for a system icon each time, so comparing handles is
    // enough.
    EXPECT_EQ(tray.m_hIcon, LoadIconW(nullptr, IDI_APPLICATION));
    EXPECT_EQ(tray.m_bInstalled, added);
    DestroyWindow(tray.Hwnd());
    EXPECT_FALSE(tray.m_bInstalled);
}

TEST(TrayIconTest, ARefusedIconIsTriedAgainForAWhileAndWhenTheShellAnnouncesItself) {
    // A shell that is not ready refuses every add until it says so. The tray window lives on the
    // shell's desktop, which a thread joins only before it owns any window.
    auto shell = e2e::FakeShell::Start(1000);
    ASSERT_TRUE(shell);
    // The thread only gathers results here, and the test checks them after the join. The starting
    // values stand for failure: if the desktop cannot be joined, created stays false, and
    // retriesLeft starts at -1 so that a 0 must come from the tray.
    struct Seen {
        bool created = false, refused = false, retrying = false, stopped = false, ownTimerSeen = false;
        bool installed = false;
        UINT periodMs = 0;
        int retriesAtStart = 0, retriesLeft = -1;
        size_t menus = 0;
    } seen;
    std::thread([&seen, &shell] {
        if (!SetThreadDesktop(shell->Desktop())) return;
        ProbeTrayWindow tray;
        seen.created = tray.CreateWithIcon(true) != nullptr;
        if (!seen.created) return;
        // Both defaults are read before they are shortened: 60 tries of 2000 ms make the 2
        // minutes.
        seen.periodMs = tray.m_uRetryPeriodMs;
        seen.retriesAtStart = tray.m_nRetriesLeft;
        // Shortened; the program tries every 2 s for 2 minutes.
        tray.m_uRetryPeriodMs = 10;
        tray.m_nRetriesLeft = 3;
        seen.refused = !tray.InstallIcon();
        seen.retrying = tray.IsRetrying();
        MSG msg;
        const DWORD start = GetTickCount();
        // The unsigned difference stays right when the tick count wraps around. The limit of 10 s
        // ends the loop if the retries never stop, and stopped is then false.
        while (tray.IsRetrying() && GetTickCount() - start < 10000) {
            // Peeking instead of waiting in GetMessageW lets the time limit be checked even when
            // no message comes.
            if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                Sleep(1);
                continue;
            }
            // The owner's own timer handling never sees the retries.
            if (msg.message == WM_TIMER && msg.lParam == 0) seen.ownTimerSeen = true;
            // For a timer with a callback, DispatchMessageW calls it directly and the window
            // procedure gets no WM_TIMER, so the retries depend on this dispatch.
            DispatchMessageW(&msg);
        }
        seen.stopped = !tray.IsRetrying();
        seen.retriesLeft = tray.m_nRetriesLeft;
        // Long after the retries gave up, the shell is ready and announces itself.
        shell->AcceptAdds();
        // Sent on the window's own thread, so the handler has finished when the call returns and
        // the flag can be read at once.
        SendMessageW(tray.Hwnd(), TaskbarCreatedMessage(), 0, 0);
        seen.installed = tray.m_bInstalled;
        SendMessageW(tray.Hwnd(), TrayNotifyMessage(), 1, WM_RBUTTONUP);
        seen.menus = tray.menus.size();
        // A window can be destroyed only by the thread that made it. Doing it before the join also
        // gets the NIM_DELETE into the requests read below.
        DestroyWindow(tray.Hwnd());
    }).join();
    ASSERT_TRUE(seen.created);
    EXPECT_EQ(seen.periodMs, 2000u);
    EXPECT_EQ(seen.retriesAtStart, 60);
    ASSERT_TRUE(seen.refused);
    EXPECT_TRUE(seen.retrying);
    EXPECT_TRUE(seen.stopped);
    EXPECT_EQ(seen.retriesLeft, 0);
    EXPECT_FALSE(seen.ownTimerSeen);
    EXPECT_TRUE(seen.installed);
    EXPECT_EQ(seen.menus, 1u);

    // The first add, three retries, the add on "TaskbarCreated"; the icon goes at the end.
    std::vector<DWORD> messages;
    std::vector<bool> accepted;
    for (const auto& request : shell->Requests()) {
        // Changes to an icon are left out; only the order of adds and deletes is compared.
        if (request.message == NIM_MODIFY) continue;
        messages.push_back(request.message);
        accepted.push_back(request.accepted);
    }
    EXPECT_EQ(messages, (std::vector<DWORD>{NIM_ADD, NIM_ADD, NIM_ADD, NIM_ADD, NIM_ADD, NIM_DELETE}));
    EXPECT_EQ(accepted, (std::vector<bool>{false, false, false, false, true, true}));
}

TEST(TrayIconTest, TaskbarCreatedWhileTheIconIsStillShownKeepsIt) {
    // Any program may broadcast the message; the shell then refuses the second add.
    ProbeTrayWindow tray;
    ASSERT_TRUE(tray.CreateWithIcon(true));
    if (!tray.InstallIcon()) {
        DestroyWindow(tray.Hwnd());
        GTEST_SKIP() << "this desktop's shell refuses icons";
    }
    // The refused second add must not clear m_bInstalled, or the icon would stay in the tray
    // without answering clicks.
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
    // The limit is tested from both sides: 127 characters stay whole, 200 are cut to the first
    // 127.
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
    // The last case left the tip empty, so a text goes in first; otherwise a null that changed
    // nothing would pass too.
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
        // Emptied for each case, so the count is 0 or 1 for this message alone.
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
        // The window is created hidden. Unless it is shown first, it would be invisible in both
        // rounds and the check would prove nothing.
        ShowWindow(tray.Hwnd(), SW_SHOWNOACTIVATE);
        // Only the message is sent and the window is not really minimized, so its visibility can
        // change only through the tray's handling.
        SendMessageW(tray.Hwnd(), WM_SIZE, SIZE_MINIMIZED, 0);
        EXPECT_EQ(IsWindowVisible(tray.Hwnd()), !installed);
        // The flag was set by hand with no icon added, so it is cleared before the window's end,
        // when an installed icon is removed.
        tray.m_bInstalled = FALSE;
        DestroyWindow(tray.Hwnd());
    }
}

}  // namespace
