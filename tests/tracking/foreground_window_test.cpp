// The foreground window the tick examines and the layout it reports, with the system functions
// that cannot be steered under Wine handed in as test doubles.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "tests/tracking/tracking_test_support.h"
#include "tracking/foreground_window.h"

namespace {

using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

// The window is created without WS_VISIBLE, so it never takes the foreground; tests hand its
// handle to the code directly. The returned TestWindow owns it, and the handle dies with that
// object.
TestWindow CreateWindowOfClass(const wchar_t* className) {
    return CreateTestWindow(className, WS_OVERLAPPEDWINDOW, {0, 0, 100, 100});
}

TEST(ForegroundWindowStateTest, ExaminesANewWindowOnce) {
    TestWindow console = CreateWindowOfClass(L"ConsoleWindowClass");
    TestWindow plain = CreateWindowOfClass(L"OrvaneTrackingTop");
    ASSERT_TRUE(console.get() && plain.get());

    ForegroundWindowState state;
    ASSERT_TRUE(state.Update(console.get()));
    EXPECT_EQ(state.m_hwndForeground, console.get());
    EXPECT_EQ(state.m_hwndLastForeground, console.get());
    EXPECT_TRUE(state.m_bConsole);
    // This thread made the window, so the ids looked up from the handle must be the test's own.
    EXPECT_EQ(state.m_dwForegroundThreadId, GetCurrentThreadId());
    EXPECT_EQ(state.m_dwForegroundProcessId, GetCurrentProcessId());

    // The same window again is not examined again: what was found stays.
    state.m_dwForegroundThreadId = 1234;
    ASSERT_TRUE(state.Update(console.get()));
    EXPECT_EQ(state.m_dwForegroundThreadId, 1234u);

    ASSERT_TRUE(state.Update(plain.get()));
    EXPECT_EQ(state.m_hwndLastForeground, plain.get());
    EXPECT_FALSE(state.m_bConsole);
    // The planted 1234 is gone: a different handle makes Update look up the thread again, even
    // though both windows belong to the same one.
    EXPECT_EQ(state.m_dwForegroundThreadId, GetCurrentThreadId());
}

TEST(ForegroundWindowStateTest, LongerClassNameIsNotAConsole) {
    // Class names are compared whole: one that begins with the console's class is another class.
    TestWindow longer = CreateWindowOfClass(L"ConsoleWindowClassic");
    // The name shares its first 18 characters with the console's class, so a comparison cut off at
    // that length would take it for a console.
    ASSERT_TRUE(longer.get());
    ForegroundWindowState state;
    ASSERT_TRUE(state.Update(longer.get()));
    EXPECT_FALSE(state.m_bConsole);
}

TEST(ForegroundWindowStateTest, NoWindowEndsTheTickAndKeepsTheExaminedOne) {
    TestWindow console = CreateWindowOfClass(L"ConsoleWindowClass");
    ForegroundWindowState state;
    ASSERT_TRUE(state.Update(console.get()));
    EXPECT_FALSE(state.Update(nullptr));
    EXPECT_EQ(state.m_hwndLastForeground, console.get());
    EXPECT_TRUE(state.m_bConsole);

    // The raw handle is copied out before its owner leaves the scope, which gives a value that is
    // not null but names no window. Update has to refuse it just as it refuses null, and without
    // overwriting the window examined last.
    HWND gone = nullptr;
    {
        TestWindow closed = CreateWindowOfClass(L"OrvaneTrackingTop");
        gone = closed.get();
    }
    EXPECT_FALSE(state.Update(gone));
    EXPECT_EQ(state.m_hwndLastForeground, console.get());
}

// Test doubles for the system functions, recording how they were called.
struct Calls {
    int threadLayout = 0;
    DWORD threadId = 0;
    int lastLayout = 0;
    int attach = 0;
    DWORD attachedTo = 0;
    int free = 0;
    int layoutName = 0;
    bool attachSucceeds = true;
    BOOL layoutNameResult = TRUE;
    const wchar_t* name = nullptr;  // null: leaves the buffer as it was, as Wine's stub does
    wchar_t bufferSeen[KL_NAMELENGTH] = {};
};
// The doubles are plain function pointers with no context argument, so their record has to be
// global. SetUp replaces it before each fixture test, which also restores the default answers.
Calls g_calls;

// Each route answers with a value of its own: 0x04090409 here, 0xF0A80422 from the last layout,
// and a number parsed from the name for a console. The result alone therefore shows which route
// was taken.
HKL WINAPI FakeThreadLayout(DWORD threadId) {
    ++g_calls.threadLayout;
    g_calls.threadId = threadId;
    return reinterpret_cast<HKL>(uintptr_t{0x04090409});
}
HKL FakeLastLayout() {
    ++g_calls.lastLayout;
    return reinterpret_cast<HKL>(uintptr_t{0xF0A80422});
}
BOOL WINAPI FakeAttach(DWORD processId) {
    ++g_calls.attach;
    g_calls.attachedTo = processId;
    return g_calls.attachSucceeds;
}
BOOL WINAPI FakeFree() {
    ++g_calls.free;
    return TRUE;
}
BOOL WINAPI FakeLayoutName(LPWSTR buffer) {
    ++g_calls.layoutName;
    // The copy is taken before the name is written, so it shows what the caller passed in. It
    // reads all KL_NAMELENGTH characters, so the caller's buffer must be at least that long.
    std::copy(buffer, buffer + KL_NAMELENGTH, g_calls.bufferSeen);
    if (g_calls.name) wcsncpy(buffer, g_calls.name, KL_NAMELENGTH);
    // The result is independent of the write, so a case can fill in a valid name and still report
    // failure.
    return g_calls.layoutNameResult;
}

class GetForegroundLayoutTest : public ::testing::Test {
protected:
    // The handle belongs to a real window because a destroyed one yields no layout at all. The ids
    // 4242 and 5151 are made up and differ from each other, so mixing up thread and process, or
    // looking them up again from the window, would show in the recorded arguments.
    void SetUp() override {
        g_calls = Calls{};
        m_window = CreateWindowOfClass(L"OrvaneTrackingTop");
        ASSERT_TRUE(m_window.get());
        m_state.m_hwndForeground = m_window.get();
        m_state.m_hwndLastForeground = m_window.get();
        m_state.m_dwForegroundThreadId = 4242;
        m_state.m_dwForegroundProcessId = 5151;
    }

    // The members are read at the moment of the call, so a test changes m_state or m_console first
    // and then asks.
    HKL Layout() {
        return GetForegroundLayout(m_state, m_console, FakeThreadLayout, FakeLastLayout);
    }
    uintptr_t LayoutValue() { return reinterpret_cast<uintptr_t>(Layout()); }

    TestWindow m_window;
    ForegroundWindowState m_state;
    ConsoleFunctions m_console{FakeAttach, FakeFree, FakeLayoutName};
};

TEST_F(GetForegroundLayoutTest, OrdinaryWindowUsesItsThreadsLayout) {
    EXPECT_EQ(LayoutValue(), 0x04090409u);
    EXPECT_EQ(g_calls.threadId, 4242u);
    EXPECT_EQ(g_calls.attach, 0);
}

TEST_F(GetForegroundLayoutTest, HostedContentWithTheFocusGivesItsThreadsLayout) {
    // A frame window of this thread hosts a field made by another thread, which has the
    // keyboard focus: the layout is that thread's, not the frame's.
    TestWindow frame = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        {50, 50, 350, 250});
    ASSERT_TRUE(tracking_test::BringToFront(frame.get()));
    const DWORD frameThread = GetCurrentThreadId();
    std::atomic<DWORD> hostedThread{0};
    std::atomic<bool> done{false};
    std::atomic<bool> finished{false};
    std::thread host([&] {
        HWND field = CreateWindowExW(0, L"STATIC", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20,
                                     frame.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
        // Focus is kept per input queue. Joining this thread's queue to the frame's puts the
        // field's focus in the queue of the window in front, where the code under test looks for
        // it.
        AttachThreadInput(GetCurrentThreadId(), frameThread, TRUE);
        SetFocus(field);
        // Set only after SetFocus, since the main thread takes a nonzero id as the sign that the
        // focus is in place.
        hostedThread = GetCurrentThreadId();
        while (!done) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(5);
        }
        // A window can be destroyed only by the thread that created it, so this thread stays
        // alive, serving messages, until the main thread has finished checking.
        DestroyWindow(field);
        finished = true;
    });
    ASSERT_TRUE(tracking_test::WaitUntil([&] { return hostedThread != 0; }));
    // The state names the frame's thread, as Update would for this window; the recorded id must
    // nevertheless be the hosting thread's.
    m_state.m_dwForegroundThreadId = frameThread;
    EXPECT_EQ(LayoutValue(), 0x04090409u);
    EXPECT_EQ(g_calls.threadId, hostedThread.load());
    done = true;
    // The thread's window goes while this thread still answers the messages that sends it.
    tracking_test::WaitUntil([&] { return finished.load(); });
    // A join blocks without dispatching messages, and destroying the child may need the frame's
    // thread to answer, so the wait on finished comes first.
    host.join();
}

TEST(ForegroundInputTest, NamesTheWindowInFrontAndItsFocus) {
    TestWindow frame = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        {60, 60, 360, 260});
    ASSERT_TRUE(tracking_test::BringToFront(frame.get()));
    HWND field = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20,
                                 frame.get(), nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(field);
    // The field was made by the frame's own thread, so no queues need joining here.
    SetFocus(field);
    const ForegroundInput front = ForegroundInputNow();
    EXPECT_EQ(front.window, GetForegroundWindow());
    EXPECT_EQ(front.window, frame.get());
    EXPECT_EQ(front.focus, field);
}

TEST_F(GetForegroundLayoutTest, WithoutAFocusWindowTheForegroundThreadCounts) {
    EXPECT_EQ(KeyboardThread(nullptr, 4242), 4242u);
}

TEST_F(GetForegroundLayoutTest, NoWindowHasNoLayout) {
    m_state.m_hwndForeground = nullptr;
    EXPECT_EQ(LayoutValue(), 0u);
    // The handle saved in m_hwndLastForeground now names a destroyed window. Together with the
    // console flag it checks that neither route is tried for a stale handle.
    m_window.Reset();
    m_state.m_hwndForeground = m_state.m_hwndLastForeground;
    m_state.m_bConsole = true;
    EXPECT_EQ(LayoutValue(), 0u);
    EXPECT_EQ(g_calls.threadLayout + g_calls.attach + g_calls.lastLayout, 0);
}

TEST_F(GetForegroundLayoutTest, ConsoleWithoutAttachUsesTheHookLibrarysLastLayout) {
    m_state.m_bConsole = true;
    // A null pointer stands for a system that has no such function; the console route then falls
    // back to the last layout instead of failing.
    m_console.attach = nullptr;
    EXPECT_EQ(LayoutValue(), 0xF0A80422u);
    EXPECT_EQ(g_calls.lastLayout, 1);
    EXPECT_EQ(g_calls.threadLayout, 0);
}

struct ConsoleCase {
    const char* title;
    bool attachSucceeds;
    BOOL layoutNameResult;
    const wchar_t* name;
    uintptr_t expected;
};

void PrintTo(const ConsoleCase& c, std::ostream* os) { *os << c.title; }

class ConsoleLayoutTest : public GetForegroundLayoutTest,
                          public ::testing::WithParamInterface<ConsoleCase> {};

// A console never falls back to its thread's layout, not even when a step fails: the answer is
// then 0. Detaching depends on the attach alone, so an unreadable or malformed name still leads to
// exactly one free.
TEST_P(ConsoleLayoutTest, AttachReadDetach) {
    const ConsoleCase& c = GetParam();
    m_state.m_bConsole = true;
    g_calls.attachSucceeds = c.attachSucceeds;
    g_calls.layoutNameResult = c.layoutNameResult;
    g_calls.name = c.name;
    EXPECT_EQ(LayoutValue(), c.expected);
    EXPECT_EQ(g_calls.attach, 1);
    EXPECT_EQ(g_calls.attachedTo, 5151u);
    EXPECT_EQ(g_calls.threadLayout, 0);
    if (c.attachSucceeds) {
        EXPECT_EQ(g_calls.layoutName, 1);
        EXPECT_EQ(g_calls.free, 1) << "the console must be left again";
        EXPECT_EQ(std::wstring(g_calls.bufferSeen), L"") << "the buffer is cleared first";
    } else {
        EXPECT_EQ(g_calls.layoutName, 0);
        EXPECT_EQ(g_calls.free, 0) << "nothing to leave";
    }
}

// Names are parsed as hexadecimal: "00000409" gives 0x409, where a decimal reading would give
// 0x199. The stub case returns TRUE without writing, so only the cleared buffer keeps leftover
// characters from being parsed as a layout.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleLayoutTest,
    ::testing::Values(ConsoleCase{"english", true, TRUE, L"00000409", 0x409},
                      ConsoleCase{"russian", true, TRUE, L"00000419", 0x419},
                      ConsoleCase{"variant layout", true, TRUE, L"00010409", 0x10409},
                      ConsoleCase{"attach fails", false, TRUE, L"00000409", 0},
                      ConsoleCase{"stub leaves the buffer alone", true, TRUE, nullptr, 0},
                      ConsoleCase{"name cannot be read", true, FALSE, L"00000409", 0},
                      ConsoleCase{"name is not a number", true, TRUE, L"xyz", 0}));

TEST_F(GetForegroundLayoutTest, OneAttachServesTheWholeTick) {
    m_state.m_bConsole = true;
    g_calls.name = L"00000419";
    for (bool attachSucceeds : {true, false}) {
        SCOPED_TRACE(attachSucceeds ? "attached" : "attach fails");
        // The reset also wipes the name and the attach answer, so both are set again in each
        // round.
        g_calls = Calls{};
        g_calls.name = L"00000419";
        g_calls.attachSucceeds = attachSucceeds;
        {
            // The constructor makes the one real attach, and the readers below go through
            // Functions(), which must not reach the doubles again. A failed attach is remembered
            // too: the count stays 1 after two readers.
            const CConsoleTickAttachment attachment(m_console, true, 5151);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(GetForegroundLayout(
                          m_state, attachment.Functions(), FakeThreadLayout, FakeLastLayout)),
                      attachSucceeds ? 0x419u : 0u);
            // A second reader in the same tick (the console geometry) finds it as it was.
            EXPECT_EQ(ConsoleLayout(5151, attachment.Functions()) != nullptr, attachSucceeds);
            EXPECT_EQ(g_calls.attach, 1);
            EXPECT_EQ(g_calls.attachedTo, 5151u);
            EXPECT_EQ(g_calls.free, 0);
        }
        // Checked outside the block because the destructor does the detaching, and only if the
        // attach succeeded.
        EXPECT_EQ(g_calls.free, attachSucceeds ? 1 : 0) << "left once at the end of the tick";
    }
    // Nothing is attached for an ordinary window, nor where the system cannot attach.
    g_calls = Calls{};
    { const CConsoleTickAttachment ordinary(m_console, false, 5151); }
    ConsoleFunctions noAttach = m_console;
    noAttach.attach = nullptr;
    {
        // The null attach has to pass through unchanged, since GetForegroundLayout recognises by
        // it that the last layout is to be used.
        const CConsoleTickAttachment old(noAttach, true, 5151);
        EXPECT_EQ(old.Functions().attach, nullptr) << "the hook library's route stays";
    }
    EXPECT_EQ(g_calls.attach + g_calls.free, 0);
}

TEST_F(GetForegroundLayoutTest, WithoutFreeConsoleStillAnswers) {
    m_state.m_bConsole = true;
    // A missing free only skips the detaching; the name has been read by then and still counts.
    m_console.free = nullptr;
    g_calls.name = L"00000407";
    EXPECT_EQ(LayoutValue(), 0x407u);
}

}  // namespace
