// The console caret read from a real console: a fixture console program with a window of the
// console window class, attached to as the tick does, its cursor moved and its buffer scrolled.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <string>
#include <optional>
#include <vector>

#include "tests/fixtures/fixture_protocol.h"
#include "tracking/tracking_messages.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_event.h"
#include "tracking/caret_message.h"
#include "tracking/console_caret.h"
#include "tracking/console_reader.h"
#include "tracking/foreground_window.h"

namespace {

using tracking_test::FixtureProcess;
using tracking_test::WaitUntil;

// The console's window: 640 by 300 pixels at (100, 50), 80 columns by 25 rows.
constexpr RECT kClient{100, 50, 740, 350};
constexpr SHORT kColumns = 80;
constexpr SHORT kRows = 25;

class ConsoleCaretTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A process that has a console of its own cannot attach to another one; the program
        // itself is a windowed program without one.
        FreeConsole();
    }

    void SetUp() override {
        const std::wstring arguments = std::to_wstring(kClient.left) + L" " +
                                       std::to_wstring(kClient.top) + L" " +
                                       std::to_wstring(kClient.right - kClient.left) + L" " +
                                       std::to_wstring(kClient.bottom - kClient.top) + L" " +
                                       std::to_wstring(kColumns) + L" " + std::to_wstring(kRows);
        m_fixture = FixtureProcess::Start(ORVANE_FIXTURE_CONSOLE_WINDOW, arguments, true);
        ASSERT_TRUE(m_fixture) << "cannot start the console fixture, error " << GetLastError();
        m_window = m_fixture->WaitForWindow(fixture::kConsoleWindowClass);
        ASSERT_TRUE(m_window) << "the console fixture shows no window: " << m_fixture->State();
        ASSERT_TRUE(m_state.Update(m_window));
        ASSERT_TRUE(m_state.m_bConsole);
        ASSERT_EQ(m_state.m_dwForegroundProcessId, m_fixture->Id());
        m_kernel32 = GetModuleHandleW(L"kernel32");
        m_console.attach = Resolve<PfnAttachConsole>("AttachConsole");
        m_console.free = Resolve<PfnFreeConsole>("FreeConsole");
        m_console.layoutName =
            Resolve<PfnGetConsoleKeyboardLayoutNameW>("GetConsoleKeyboardLayoutNameW");
        ASSERT_TRUE(m_console.attach && m_console.free && m_console.layoutName);
    }

    // As the program resolves them: looked up at run time.
    template <typename Fn>
    Fn Resolve(const char* name) {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m_kernel32, name)));
    }

    bool MoveCursor(SHORT column, SHORT row) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(m_window, fixture::kConsoleSetCursor, column, row,
                                   SMTO_ABORTIFHUNG, tracking_test::kDeadlineMs, &result) &&
               result == 1;
    }
    bool ScrollTo(SHORT top) {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(m_window, fixture::kConsoleScrollTo, top, 0, SMTO_ABORTIFHUNG,
                                   tracking_test::kDeadlineMs, &result) &&
               result == 1;
    }

    // Whether this process can attach to the fixture's console now, i.e. it is not attached.
    bool Detached() {
        if (!AttachConsole(m_fixture->Id())) return false;
        FreeConsole();
        return true;
    }

    std::optional<FixtureProcess> m_fixture;
    HWND m_window = nullptr;
    ForegroundWindowState m_state;
    HMODULE m_kernel32 = nullptr;
    ConsoleFunctions m_console;
    CConsoleGeometry m_geometry;
};

TEST_F(ConsoleCaretTest, AttachedProcessSeesTheCursorMove) {
    ASSERT_TRUE(MoveCursor(17, 9));
    ASSERT_TRUE(AttachConsole(m_fixture->Id())) << "error " << GetLastError();
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const BOOL read = GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &info);
    FreeConsole();
    ASSERT_TRUE(read);
    EXPECT_EQ(info.dwCursorPosition.X, 17);
    EXPECT_EQ(info.dwCursorPosition.Y, 9);
    EXPECT_EQ(info.srWindow.Right - info.srWindow.Left + 1, kColumns);
    EXPECT_EQ(info.srWindow.Bottom - info.srWindow.Top + 1, kRows);
}

TEST_F(ConsoleCaretTest, CursorCellBecomesItsRectangleOnTheWindow) {
    ASSERT_TRUE(MoveCursor(10, 5));
    RECT rect{};
    ASSERT_EQ(m_geometry.GetConsoleCaretRect(m_state, m_console, rect), 1);
    // The grid: 640 / 80 = 8 and 300 / 25 = 12 pixels; the rectangle has the font's size.
    const COORD font = m_geometry.m_sizeConsoleFont;
    ASSERT_GT(font.X, 0);
    ASSERT_GT(font.Y, 0);
    EXPECT_EQ(rect.left, 180);
    EXPECT_EQ(rect.top, 110);
    EXPECT_EQ(rect.right, 180 + font.X);
    EXPECT_EQ(rect.bottom, 110 + font.Y);
    EXPECT_EQ(m_geometry.m_rcConsoleClient.left, kClient.left);
    EXPECT_EQ(m_geometry.m_rcConsoleClient.top, kClient.top);
    EXPECT_EQ(m_geometry.m_rcConsoleClient.right, kClient.right);
    EXPECT_EQ(m_geometry.m_rcConsoleClient.bottom, kClient.bottom);
    EXPECT_TRUE(Detached()) << "the read must leave the console again";
}

TEST_F(ConsoleCaretTest, FollowsEveryMove) {
    const struct {
        SHORT column, row;
        LONG left, top;
    } moves[] = {{0, 0, 100, 50}, {79, 24, 732, 338}, {40, 12, 420, 194}, {1, 23, 108, 326}};
    for (const auto& move : moves) {
        SCOPED_TRACE(testing::Message() << "cell " << move.column << "," << move.row);
        ASSERT_TRUE(MoveCursor(move.column, move.row));
        RECT rect{};
        ASSERT_EQ(m_geometry.GetConsoleCaretRect(m_state, m_console, rect), 1);
        EXPECT_EQ(rect.left, move.left);
        EXPECT_EQ(rect.top, move.top);
    }
}

TEST_F(ConsoleCaretTest, GeometryOfTheLatestReadConvertsLaterCells) {
    // How a console caret event between two ticks is converted.
    ASSERT_TRUE(MoveCursor(0, 0));
    RECT rect{};
    ASSERT_EQ(m_geometry.GetConsoleCaretRect(m_state, m_console, rect), 1);
    RECT cell{};
    ASSERT_EQ(m_geometry.ConsoleCellToScreenRect(10, 5, cell), 1);
    EXPECT_EQ(cell.left, 180);
    EXPECT_EQ(cell.top, 110);
    const RECT untouched{-1, -1, -1, -1};
    cell = untouched;
    EXPECT_EQ(m_geometry.ConsoleCellToScreenRect(-1, 5, cell), 0);
    EXPECT_EQ(m_geometry.ConsoleCellToScreenRect(80, 5, cell), 0);
    EXPECT_EQ(m_geometry.ConsoleCellToScreenRect(10, 25, cell), 0);
    EXPECT_EQ(cell.left, untouched.left);
}

TEST_F(ConsoleCaretTest, ScrolledConsoleReportsItsVisibleWindow) {
    ASSERT_TRUE(ScrollTo(100));
    ASSERT_TRUE(MoveCursor(3, 110));
    RECT rect{};
    // The cell is placed by its distance from the window's scroll position; Wine reads the
    // scroll position of another process's window as 0, so only the visible window's size is
    // checked here and the scroll arithmetic in the table tests.
    m_geometry.GetConsoleCaretRect(m_state, m_console, rect);
    EXPECT_EQ(m_geometry.m_csbiConsole.srWindow.Top, 100);
    EXPECT_EQ(m_geometry.m_csbiConsole.srWindow.Bottom, 124);
    EXPECT_EQ(m_geometry.m_csbiConsole.dwCursorPosition.Y, 110);
    EXPECT_TRUE(Detached());
}

TEST_F(ConsoleCaretTest, NothingWithoutAConsoleToAttachTo) {
    const RECT untouched{-1, -2, -3, -4};
    RECT rect = untouched;
    ConsoleFunctions noAttach = m_console;
    noAttach.attach = nullptr;
    EXPECT_EQ(m_geometry.GetConsoleCaretRect(m_state, noAttach, rect), 0);

    ForegroundWindowState notConsole = m_state;
    notConsole.m_bConsole = false;
    EXPECT_EQ(m_geometry.GetConsoleCaretRect(notConsole, m_console, rect), 0);

    // A window of the console class whose process has no console.
    ForegroundWindowState noConsole = m_state;
    noConsole.m_dwForegroundProcessId = GetCurrentProcessId();
    EXPECT_EQ(m_geometry.GetConsoleCaretRect(noConsole, m_console, rect), 0);

    ForegroundWindowState gone = m_state;
    m_fixture.reset();
    EXPECT_EQ(m_geometry.GetConsoleCaretRect(gone, m_console, rect), 0);
    EXPECT_EQ(rect.left, untouched.left);
    EXPECT_EQ(rect.bottom, untouched.bottom);
}

TEST_F(ConsoleCaretTest, LayoutOfTheConsoleUnderWinesStubIsNone) {
    // Wine's GetConsoleKeyboardLayoutNameW answers TRUE and writes nothing: the cleared buffer
    // reads as no layout rather than as garbage, and the console is left again.
    EXPECT_EQ(ConsoleLayout(m_fixture->Id(), m_console), nullptr);
    EXPECT_TRUE(Detached());
    EXPECT_EQ(GetForegroundLayout(m_state, m_console, GetKeyboardLayout, nullptr), nullptr);
    EXPECT_TRUE(Detached());
}

std::atomic<int> g_attaches{0};
BOOL WINAPI CountedAttach(DWORD processId) {
    ++g_attaches;
    return AttachConsole(processId);
}

TEST_F(ConsoleCaretTest, TheReaderDoesNotAttachToAConsoleOfAHigherProcess) {
    using namespace integrity;
    ASSERT_TRUE(MoveCursor(10, 5));
    ConsoleFunctions counted = m_console;
    counted.attach = CountedAttach;
    const tracking_test::TestWindow dialog = tracking_test::CreateMessageWindow();
    const struct {
        std::optional<IntegrityLevel> fixture;  // this process is at the medium level
        bool attached;
    } cases[] = {{kMedium, true}, {std::nullopt, true}, {kHigh, false}, {kMediumPlus, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "fixture at " << std::hex << c.fixture.value_or(0xFFFFFFFF));
        tracking_test::SetFakeIntegrity(m_fixture->Id(), c.fixture);
        CConsoleReader reader;
        ASSERT_TRUE(reader.Start(counted, dialog.get(), tracking_test::FakeIntegrityLevel));
        g_attaches = 0;
        reader.Request(m_state);
        const std::optional<MSG> read = tracking_test::WaitForMessage(dialog.get(), UM_CONSOLE_READ);
        ASSERT_TRUE(read);
        const std::optional<ConsoleReading> reading = reader.Take(read->wParam);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->window, m_window);
        EXPECT_FALSE(reading->busy);
        EXPECT_EQ(g_attaches > 0, c.attached);
        EXPECT_EQ(reading->caretFound, c.attached);
        // The layout is none either way under Wine (its console layout query is a stub).
        EXPECT_EQ(reading->layout, nullptr);
        EXPECT_TRUE(Detached());
    }
}

// The console caret event through a real out-of-context hook, as the tracking thread hears it.
struct HookedConsole {
    std::atomic<bool> letGo{false};
    WindowEventCounts counts;
    std::optional<CCaretReporter> reporter;
};
HookedConsole* g_console = nullptr;

void CALLBACK ForwardConsoleEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject,
                                  LONG idChild, DWORD, DWORD) {
    if (g_console) g_console->reporter->OnWinEvent(event, hwnd, idObject, idChild);
}

TEST_F(ConsoleCaretTest, CaretEventsOfTheConsoleInFront) {
    ASSERT_TRUE(tracking_test::BringToFront(m_window));
    tracking_test::TestWindow dialog = tracking_test::CreateMessageWindow();
    HookedConsole hooked;
    hooked.reporter.emplace(dialog.get(), 3, hooked.letGo, hooked.counts);
    g_console = &hooked;
    UniqueWinEventHook hook(SetWinEventHook(EVENT_CONSOLE_CARET, EVENT_CONSOLE_CARET,
                                            nullptr, ForwardConsoleEvent, 0, 0,
                                            WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS));
    ASSERT_TRUE(hook);

    // A move reaches the dialog as its cell; converted with the latest tick's geometry it is the
    // cell's rectangle on the window.
    RECT tick{};
    ASSERT_EQ(m_geometry.GetConsoleCaretRect(m_state, m_console, tick), 1);
    ASSERT_TRUE(MoveCursor(10, 5));
    auto fact = tracking_test::WaitForFact(dialog.get());
    ASSERT_TRUE(fact);
    EXPECT_EQ(fact->kind, CaretFactKind::ConsoleCaret);
    EXPECT_EQ(fact->window, reinterpret_cast<WindowId>(m_window));
    EXPECT_EQ(fact->generation, 3u);
    EXPECT_EQ(fact->cell, (ConsoleCell{10, 5}));
    RECT rect{};
    ASSERT_EQ(m_geometry.ConsoleCellToScreenRect(fact->cell.column, fact->cell.row, rect), 1);
    EXPECT_EQ(rect.left, 180);
    EXPECT_EQ(rect.top, 110);

    // Negative cells are passed on as they are, and then place nothing.
    DWORD_PTR result = 0;
    ASSERT_TRUE(SendMessageTimeoutW(m_window, fixture::kConsoleRaiseCaretEvent,
                                    static_cast<WPARAM>(-3), 7, SMTO_ABORTIFHUNG,
                                    tracking_test::kDeadlineMs, &result));
    fact = tracking_test::WaitForFact(dialog.get());
    ASSERT_TRUE(fact);
    EXPECT_EQ(fact->cell, (ConsoleCell{-3, 7}));
    EXPECT_EQ(m_geometry.ConsoleCellToScreenRect(-3, 7, rect), 0);

    hook.reset();
    g_console = nullptr;
}

TEST_F(ConsoleCaretTest, CostOfOneConsoleTick) {
    // Figures for the eye, not a pass mark: the layout query and the caret read each on their
    // own, each with an attach of its own (the console reader makes one attach serve both).
    ASSERT_TRUE(MoveCursor(10, 5));
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> ms;
    for (int i = 0; i < 50; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        GetForegroundLayout(m_state, m_console, GetKeyboardLayout, nullptr);
        RECT rect{};
        ASSERT_EQ(m_geometry.GetConsoleCaretRect(m_state, m_console, rect), 1);
        QueryPerformanceCounter(&end);
        ms.push_back(1000.0 * static_cast<double>(end.QuadPart - start.QuadPart) /
                     static_cast<double>(frequency.QuadPart));
    }
    std::sort(ms.begin(), ms.end());
    std::printf("console tick (layout query and caret read): median %.2f ms, 99th percentile "
                "%.2f ms (%zu ticks)\n",
                ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.size());
}

// A console that reports its visible window the wrong way round (right edge left of the left
// edge, or bottom above top) shows no cell: nothing is placed, and nothing divides by zero.
TEST(ConsoleGeometryTest, DegenerateVisibleWindowPlacesNothing) {
    const SMALL_RECT windows[] = {{10, 0, 9, 24}, {0, 10, 79, 9}, {100, 100, -100, -100},
                                  {SHRT_MAX, SHRT_MAX, SHRT_MIN, SHRT_MIN}};
    for (const SMALL_RECT& window : windows) {
        CConsoleGeometry geometry;
        geometry.m_csbiConsole.srWindow = window;
        geometry.m_sizeConsoleFont = {8, 12};
        geometry.m_rcConsoleClient = {100, 50, 740, 350};
        RECT rect{-1, -1, -1, -1};
        EXPECT_EQ(geometry.ConsoleCellToScreenRect(0, 0, rect), 0);
        EXPECT_EQ(rect.left, -1);
    }
}

}  // namespace
