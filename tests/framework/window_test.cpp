// Plain windows of a framework-registered class: routing, binding from WM_NCCREATE to
// WM_NCDESTROY, default processing of what the table leaves, and creation failure.
#include "framework/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/framework/failing_nothrow_new.h"

namespace {

constexpr UINT kQuery = WM_APP + 1;

// Logs the handlers in the order they run and captures the binding at creation and at the final
// message, so that tests can check it after the window is gone.
class ProbeWindow : public CWindow {
public:
    std::vector<std::string> calls;
    HWND hwndAtCreate = nullptr;
    // This and userAtFinal start at values the tests do not expect, so a final message that never
    // came cannot pass for a cleared binding.
    HWND hwndAtFinal = reinterpret_cast<HWND>(1);
    LONG_PTR userAtFinal = -1;

protected:
    const wchar_t* ClassName() const override { return L"OrvaneFrameworkProbeWindow"; }
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM) override {
        switch (uMsg) {
        case WM_CREATE: return OnCreate();
        case kQuery: return OnQuery(wParam);
        case WM_DESTROY: return OnDestroy();
        }
        // An empty result leaves the message to the default procedure, whereas a handler's 0 is an
        // answer in itself.
        return std::nullopt;
    }
    void OnFinalMessage(HWND hwnd) override {
        calls.push_back("OnFinalMessage");
        hwndAtFinal = m_hWnd;
        // Asks through the parameter because m_hWnd is expected to be null by now, while the
        // handle itself still answers queries.
        userAtFinal = GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    }

private:
    LRESULT OnCreate() {
        calls.push_back("OnCreate");
        hwndAtCreate = m_hWnd;
        return 0;
    }
    LRESULT OnQuery(WPARAM wParam) {
        calls.push_back("OnQuery");
        return static_cast<LRESULT>(wParam + 1);
    }
    LRESULT OnDestroy() {
        calls.push_back("OnDestroy");
        return 0;
    }
};

const RECT kRect{0, 0, 24, 24};

TEST(WindowTest, RoutesToNamedHandlersAndLeavesTheRestToTheDefaultProcedure) {
    ProbeWindow wnd;
    HWND hwnd = wnd.Create(nullptr, kRect, L"probe", WS_POPUP, WS_EX_TOOLWINDOW);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(wnd.Hwnd(), hwnd);
    // WM_CREATE is handled before Create returns, so m_hWnd must have been bound earlier than
    // that.
    EXPECT_EQ(wnd.hwndAtCreate, hwnd);
    EXPECT_EQ(SendMessageW(hwnd, kQuery, 41, 0), 42);
    // WM_GETTEXT is not in the table: the default procedure answers with the title.
    wchar_t title[16] = {};
    EXPECT_EQ(GetWindowTextW(hwnd, title, 16), 5);
    EXPECT_STREQ(title, L"probe");
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"OnCreate", "OnQuery"}));
    DestroyWindow(hwnd);
}

TEST(WindowTest, SecondWindowOfTheSameClassReusesTheRegistration) {
    ProbeWindow first, second;
    HWND a = first.Create(nullptr, kRect, L"", WS_POPUP, 0);
    HWND b = second.Create(nullptr, kRect, L"", WS_POPUP, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(SendMessageW(b, kQuery, 1, 0), 2);
    EXPECT_EQ(second.calls.back(), "OnQuery");
    // Both objects share one window class, so the query sent to `b` must be routed by window and
    // leave the first object's log untouched.
    EXPECT_EQ(first.calls, std::vector<std::string>{"OnCreate"});
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(WindowTest, ObjectIsUnboundAtNcDestroyBeforeTheFinalMessage) {
    ProbeWindow wnd;
    HWND hwnd = wnd.Create(nullptr, kRect, L"", WS_POPUP, 0);
    ASSERT_NE(hwnd, nullptr);
    wnd.calls.clear();
    DestroyWindow(hwnd);
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"OnDestroy", "OnFinalMessage"}));
    EXPECT_EQ(wnd.hwndAtFinal, nullptr);
    EXPECT_EQ(wnd.userAtFinal, 0);
    EXPECT_EQ(wnd.Hwnd(), nullptr);
}

TEST(WindowTest, DeletingTheObjectFirstDestroysItsWindowWithoutReachingIt) {
    auto wnd = std::make_unique<ProbeWindow>();
    HWND hwnd = wnd->Create(nullptr, kRect, L"", WS_POPUP, 0);
    ASSERT_NE(hwnd, nullptr);
    // ProbeWindow has no destructor of its own, so its base has to end the window. By then `calls`
    // is already destroyed, and no handler may write to it.
    wnd.reset();
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST(WindowTest, CreationFailsWithOutOfMemoryWhenTheFrameworkCannotPrepareTheWindow) {
    ProbeWindow wnd;
    HWND hwnd;
    DWORD error;
    {
        // The inner scope ends the forced failure before the assertions run, so they allocate
        // normally.
        FailingNothrowNew failing;
        // Clears any older error, so the code read right after Create must have been set by that
        // call.
        SetLastError(0);
        hwnd = wnd.Create(nullptr, kRect, L"", WS_POPUP, 0);
        error = GetLastError();
    }
    EXPECT_EQ(hwnd, nullptr);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_OUTOFMEMORY));
    // No handler ran, not even OnDestroy or OnFinalMessage: the failure comes before the object
    // sees a message.
    EXPECT_TRUE(wnd.calls.empty());
    EXPECT_EQ(wnd.Hwnd(), nullptr);
}

}  // namespace
