// The per-thread message loop: its exit code, the filters that see each message before it is
// dispatched, and the module's registry that lets a window find the loop of its own thread.
#include "framework/message_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "framework/app_module.h"

namespace {

std::vector<std::string> g_events;  // filters and the window log here, in order

LRESULT CALLBACK RecordingWindowProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // Messages below WM_APP arrive from the system as it pleases, so only posted ones are logged,
    // by offset: WM_APP + 2 is logged as "dispatched 2".
    if (uMsg >= WM_APP) g_events.push_back("dispatched " + std::to_string(uMsg - WM_APP));
    return DefWindowProcW(hwnd, uMsg, wParam, lParam);
}

class RecordingWindow {
public:
    RecordingWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = RecordingWindowProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"OrvaneLoopProbe";
        // When a later test in the same process builds its window, this call fails because the
        // class is already registered. The result is ignored, since the earlier registration still
        // serves CreateWindowExW.
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, L"OrvaneLoopProbe", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    }
    ~RecordingWindow() { DestroyWindow(m_hwnd); }
    HWND get() const { return m_hwnd; }

private:
    HWND m_hwnd;
};

class Filter : public CMessageFilter {
public:
    // `takes` is a whole message number such as WM_APP + 1, not an offset. The default 0 takes
    // nothing, because PreTranslateMessage returns before the comparison for anything below
    // WM_APP.
    Filter(std::string name, UINT takes = 0) : m_name(std::move(name)), m_takes(takes) {}
    std::function<void()> onMessage;

    BOOL PreTranslateMessage(MSG* pMsg) override {
        if (pMsg->message < WM_APP) return FALSE;
        g_events.push_back(m_name + " saw " + std::to_string(pMsg->message - WM_APP));
        // Runs while the loop is still offering this message, so a callback can change the filter
        // list in the middle of that pass.
        if (onMessage) onMessage();
        return pMsg->message == m_takes;
    }

private:
    std::string m_name;
    UINT m_takes;
};

class MessageLoopTest : public ::testing::Test {
protected:
    // The log is global and outlives a test. The fixture's window already exists here, so anything
    // logged during its creation is dropped too.
    void SetUp() override { g_events.clear(); }
    // Posts WM_APP + n for each n, then quit with `code`, and runs the loop to its end.
    int RunWith(std::initializer_list<UINT> offsets, int code = 0) {
        for (UINT n : offsets) PostMessageW(window.get(), WM_APP + n, 0, 0);
        // WM_QUIT is handed out only once no posted messages remain, so quitting here does not cut
        // off the messages posted above. Run consumes it, which lets a test call RunWith again.
        PostQuitMessage(code);
        return loop.Run();
    }

    RecordingWindow window;
    CMessageLoop loop;
};

TEST_F(MessageLoopTest, RunDispatchesEverythingAndReturnsTheQuitCode) {
    EXPECT_EQ(RunWith({1, 2}, 763), 763);
    EXPECT_EQ(g_events, (std::vector<std::string>{"dispatched 1", "dispatched 2"}));
}

TEST_F(MessageLoopTest, MessageTakenByAFilterIsNotDispatched) {
    Filter f("f", WM_APP + 1);
    loop.AddMessageFilter(&f);
    RunWith({1, 2});
    EXPECT_EQ(g_events, (std::vector<std::string>{"f saw 1", "f saw 2", "dispatched 2"}));
}

TEST_F(MessageLoopTest, FiltersAreOfferedNewestFirstAndARemovedOneNoMore) {
    Filter older("older"), newer("newer");
    loop.AddMessageFilter(&older);
    loop.AddMessageFilter(&newer);
    RunWith({1});
    loop.RemoveMessageFilter(&newer);
    RunWith({2});
    EXPECT_EQ(g_events, (std::vector<std::string>{"newer saw 1", "older saw 1", "dispatched 1",
                                                  "older saw 2", "dispatched 2"}));
}

TEST_F(MessageLoopTest, FilterThatRemovesItselfWhileOfferedLeavesTheOthersIntact) {
    // A dialog's filter closes its dialog from IsDialogMessageW, whose WM_DESTROY removes it.
    Filter older("older"), newer("newer");
    // The filter goes away during its own call for message 1. `older` must still be offered that
    // message, neither skipped nor asked twice, and message 2 must reach `older` alone.
    newer.onMessage = [&] { loop.RemoveMessageFilter(&newer); };
    loop.AddMessageFilter(&older);
    loop.AddMessageFilter(&newer);
    RunWith({1, 2});
    EXPECT_EQ(g_events, (std::vector<std::string>{"newer saw 1", "older saw 1", "dispatched 1",
                                                  "older saw 2", "dispatched 2"}));
}

TEST_F(MessageLoopTest, FilterThatRemovesAnOlderOneWhileOfferedSkipsIt) {
    Filter older("older"), newer("newer");
    // `older` is still waiting for its turn when it is removed, so it must not see message 1.
    // `newer` returns FALSE, so the message is dispatched all the same.
    newer.onMessage = [&] { loop.RemoveMessageFilter(&older); };
    loop.AddMessageFilter(&older);
    loop.AddMessageFilter(&newer);
    RunWith({1});
    EXPECT_EQ(g_events, (std::vector<std::string>{"newer saw 1", "dispatched 1"}));
}

TEST(AppModuleTest, EachThreadFindsItsOwnLoopAndOnlyOne) {
    CAppModule module;
    module.Init(GetModuleHandleW(nullptr));
    EXPECT_EQ(module.MainThreadId(), GetCurrentThreadId());

    CMessageLoop mine, theirs, second;
    ASSERT_TRUE(module.AddMessageLoop(&mine));
    EXPECT_FALSE(module.AddMessageLoop(&second));  // a thread has one loop
    DWORD theirId = 0;
    // Starts non-null, so the null expected below can only come from the lookup made on the other
    // thread.
    CMessageLoop* seenThere = &second;
    std::thread other([&] {
        theirId = GetCurrentThreadId();
        seenThere = module.GetMessageLoop();  // nothing registered on this thread yet
        module.AddMessageLoop(&theirs);
    });
    // After the join, the values the thread wrote can be read here. Its registration outlasts the
    // thread and is still found by id.
    other.join();

    EXPECT_EQ(seenThere, nullptr);
    EXPECT_EQ(module.GetMessageLoop(), &mine);
    EXPECT_EQ(module.GetMessageLoop(theirId), &theirs);
    // Drops the calling thread's entry only; the other one stays until Term.
    module.RemoveMessageLoop();
    EXPECT_EQ(module.GetMessageLoop(), nullptr);
    EXPECT_EQ(module.GetMessageLoop(theirId), &theirs);
    module.Term();
    EXPECT_EQ(module.GetMessageLoop(theirId), nullptr);
}

}  // namespace
