// Dialogs from in-memory templates: each message reaches its named handler through the routing
// table, the object is bound from WM_INITDIALOG to WM_NCDESTROY only, and creation fails cleanly.
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/dialog_template.h"
#include "tests/framework/failing_nothrow_new.h"

namespace {

// WM_APP and above is left to applications, so neither the system nor the dialog manager sends
// these numbers itself and a recorded call can only come from a test's own message.
constexpr UINT kQuery = WM_APP + 1;      // handled, answers with a value
constexpr UINT kIgnored = WM_APP + 2;    // left to the default processing
constexpr UINT kSelfDestroy = WM_APP + 3;

// Logs its handler calls by name, in order, and copies window state into public fields at the
// moment a handler runs, because by the time a test looks the window is often gone.
class ProbeDialog : public CDialog {
public:
    std::vector<std::string> calls;
    LPARAM initParam = -1;
    HWND hwndAtInit = nullptr;
    bool destroyInInit = false;
    INT_PTR endInInit = -1;  // >= 0: the modal dialog ends itself with this result
    // Starts non-null, as userAtFinal starts non-zero: finding null and 0 later proves that
    // OnFinalMessage ran and saw the object already unbound.
    HWND hwndAtFinal = reinterpret_cast<HWND>(1);
    LONG_PTR userAtFinal = -1;
    std::function<void()> onFinal;

protected:
    // An empty optional means not handled; a handler's 0 still counts as handled. WM_COMMAND
    // relies on that difference, since its result is 0 too.
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        switch (uMsg) {
        case WM_INITDIALOG: return OnInitDialog(lParam);
        case WM_COMMAND: return OnCommand(LOWORD(wParam));
        case kQuery: return OnQuery(wParam);
        case kSelfDestroy: return OnSelfDestroy();
        case WM_DESTROY: return OnDestroy();
        }
        return std::nullopt;
    }
    void OnFinalMessage(HWND hwnd) override {
        calls.push_back("OnFinalMessage");
        // Reads the member, not the parameter: the handle passed in still names the window, while
        // m_hWnd tells whether the object has let go of it.
        hwndAtFinal = m_hWnd;
        userAtFinal = GetWindowLongPtrW(hwnd, DWLP_USER);
        // Must stay the last statement, because the callback may delete this object.
        if (onFinal) onFinal();
    }

private:
    LRESULT OnInitDialog(LPARAM lParam) {
        calls.push_back("OnInitDialog");
        initParam = lParam;
        hwndAtInit = m_hWnd;
        // DestroyWindow sends its messages before it returns, so OnDestroy and OnFinalMessage are
        // logged while this handler is still running.
        if (destroyInInit) DestroyWindow(m_hWnd);
        // EndDialog only marks the dialog as ending; the window goes after this handler has
        // returned.
        if (endInInit >= 0) EndDialog(m_hWnd, endInInit);
        return TRUE;
    }
    LRESULT OnCommand(WORD id) {
        calls.push_back("OnCommand " + std::to_string(id));
        return 0;
    }
    LRESULT OnQuery(WPARAM wParam) {
        calls.push_back("OnQuery");
        // Doubling gives an answer that a plain handled flag could not be taken for: 21 must come
        // back to the sender as 42.
        return static_cast<LRESULT>(wParam * 2);
    }
    LRESULT OnSelfDestroy() {
        calls.push_back("OnSelfDestroy");
        DestroyWindow(m_hWnd);
        // Returned when the window no longer exists, so the routing has to finish this message
        // without one.
        return 5;
    }
    LRESULT OnDestroy() {
        calls.push_back("OnDestroy");
        return 0;
    }
};

class DialogTest : public ::testing::Test {
protected:
    DialogTemplate tpl;
    ProbeDialog dlg;
};

TEST_F(DialogTest, InitDialogBindsTheObjectAndGetsTheCallersParameter) {
    HWND hwnd = dlg.Create(tpl.get(), nullptr, 1234);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(dlg.Hwnd(), hwnd);
    EXPECT_EQ(dlg.hwndAtInit, hwnd);
    EXPECT_EQ(dlg.initParam, 1234);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, DWLP_USER), reinterpret_cast<LONG_PTR>(&dlg));
    EXPECT_EQ(dlg.calls, std::vector<std::string>{"OnInitDialog"});
    DestroyWindow(hwnd);
}

TEST_F(DialogTest, EachMessageReachesItsNamedHandlerWithItsResult) {
    struct Case {
        UINT msg;
        WPARAM wParam;
        LRESULT result;
        const char* handler;  // null: default processing, no handler
    };
    // The command row packs 1001 in the low word and the notification code in the high one; only
    // the low word may show up in the logged name.
    const Case cases[] = {
        {kQuery, 21, 42, "OnQuery"},
        {WM_COMMAND, MAKEWPARAM(1001, BN_CLICKED), 0, "OnCommand 1001"},
        {kIgnored, 7, 0, nullptr},
    };
    HWND hwnd = dlg.Create(tpl.get(), nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msg);
        // Drops the OnInitDialog entry from creation, and then the previous row's call.
        dlg.calls.clear();
        EXPECT_EQ(SendMessageW(hwnd, c.msg, c.wParam, 0), c.result);
        EXPECT_EQ(dlg.calls, c.handler ? std::vector<std::string>{c.handler}
                                       : std::vector<std::string>{});
    }
    DestroyWindow(hwnd);
}

TEST_F(DialogTest, ObjectIsUnboundAtNcDestroyBeforeTheFinalMessage) {
    HWND hwnd = dlg.Create(tpl.get(), nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    dlg.calls.clear();
    DestroyWindow(hwnd);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"OnDestroy", "OnFinalMessage"}));
    EXPECT_EQ(dlg.hwndAtFinal, nullptr);
    EXPECT_EQ(dlg.userAtFinal, 0);
    EXPECT_EQ(dlg.Hwnd(), nullptr);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, HandlerThatDestroysItsWindowGetsNoCrashAndTheObjectIsUnbound) {
    HWND hwnd = dlg.Create(tpl.get(), nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    SendMessageW(hwnd, kSelfDestroy, 0, 0);
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(dlg.Hwnd(), nullptr);
}

// The window did exist for a moment, as the full call list shows, yet the caller must get null and
// not a dead handle.
TEST_F(DialogTest, InitDialogThatDestroysTheWindowMakesCreationYieldNoWindow) {
    dlg.destroyInInit = true;
    EXPECT_EQ(dlg.Create(tpl.get(), nullptr, 0), nullptr);
    EXPECT_EQ(dlg.Hwnd(), nullptr);
    EXPECT_EQ(dlg.calls, (std::vector<std::string>{"OnInitDialog", "OnDestroy", "OnFinalMessage"}));
}

TEST_F(DialogTest, ObjectCanDeleteItselfInItsFinalMessage) {
    // A bare pointer, since the object is deleted from its own callback; a smart pointer here
    // would delete it a second time.
    auto* owned = new ProbeDialog;
    bool deleted = false;
    owned->onFinal = [owned, &deleted] {
        delete owned;
        deleted = true;
    };
    HWND hwnd = owned->Create(tpl.get(), nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    DestroyWindow(hwnd);
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, DeletingTheObjectFirstDestroysItsWindowWithoutReachingIt) {
    auto owned = std::make_unique<ProbeDialog>();
    HWND hwnd = owned->Create(tpl.get(), nullptr, 0);
    ASSERT_NE(hwnd, nullptr);
    owned.reset();  // its handlers would run on a dead object if the window could still reach it
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(DialogTest, ModalDialogRunsItsRoutingAndReturnsTheEndResult) {
    // Without this DoModal would not return, as nothing else in the test ends the dialog.
    dlg.endInInit = 42;
    EXPECT_EQ(dlg.DoModal(tpl.get(), nullptr, 9), 42);
    EXPECT_EQ(dlg.initParam, 9);
    EXPECT_EQ(dlg.calls.front(), "OnInitDialog");
    EXPECT_EQ(dlg.calls.back(), "OnFinalMessage");
    EXPECT_EQ(dlg.Hwnd(), nullptr);
}

TEST_F(DialogTest, CreationFailsWithOutOfMemoryWhenTheFrameworkCannotPrepareTheWindow) {
    HWND modeless;
    INT_PTR modal;
    DWORD modelessError, modalError;
    {
        // In force for this block only, so the results go into plain locals and are checked after
        // it, when allocation works again.
        FailingNothrowNew failing;
        SetLastError(0);
        modeless = dlg.Create(tpl.get(), nullptr, 0);
        modelessError = GetLastError();
        // Cleared again so that the error left by Create cannot pass for one set by DoModal.
        SetLastError(0);
        modal = dlg.DoModal(tpl.get(), nullptr, 0);
        modalError = GetLastError();
    }
    EXPECT_EQ(modeless, nullptr);
    EXPECT_EQ(modelessError, static_cast<DWORD>(ERROR_OUTOFMEMORY));
    EXPECT_EQ(modal, -1);
    EXPECT_EQ(modalError, static_cast<DWORD>(ERROR_OUTOFMEMORY));
    EXPECT_TRUE(dlg.calls.empty());
    EXPECT_EQ(dlg.Hwnd(), nullptr);

    // Nothing is left behind: the same object makes its window once memory is there again.
    HWND hwnd = dlg.Create(tpl.get(), nullptr, 0);
    EXPECT_NE(hwnd, nullptr);
    DestroyWindow(hwnd);
}

}  // namespace
