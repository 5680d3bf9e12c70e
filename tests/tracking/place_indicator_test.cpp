// Placing the real indicator-like window: moved, raised and shown, never activated.
#include <gtest/gtest.h>

#include "tests/tracking/tracking_test_support.h"
#include "tracking/place_indicator.h"

namespace {

using tracking_test::BringToFront;
using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

// The indicator's window as the program creates it: a 24 by 24 layered, click-through,
// non-activating topmost tool window, hidden until the first placement.
TestWindow CreateIndicator() {
    return CreateTestWindow(L"OrvaneTrackingIndicator", WS_POPUP, {0, 0, 24, 24}, nullptr,
                            WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW |
                                WS_EX_TRANSPARENT | WS_EX_TOPMOST);
}

// Each test starts with a foreground window that has the keyboard focus, beside a still hidden
// indicator, so it can show that placing leaves the foreground and the focus where they were.
class PlaceIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_typing = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                    {50, 50, 450, 250});
        m_indicator = CreateIndicator();
        ASSERT_TRUE(m_typing.get() && m_indicator.get());
        ASSERT_TRUE(BringToFront(m_typing.get()));
        SetFocus(m_typing.get());
    }

    RECT IndicatorRect() {
        RECT rc{};
        GetWindowRect(m_indicator.get(), &rc);
        return rc;
    }

    TestWindow m_typing;
    TestWindow m_indicator;
};

TEST_F(PlaceIndicatorTest, ShowsAHiddenIndicatorAtThePlaceWithoutTakingTheFocus) {
    ASSERT_FALSE(IsWindowVisible(m_indicator.get()));
    const RECT caret{100, 200, 101, 216};
    // Position 5 is left of and below the caret: 100 - 16 = 84 across, and the caret's bottom edge
    // 216 down. The offset uses the side 16; the window's own width of 24 would give 76.
    EXPECT_EQ(PlaceIndicator(m_indicator.get(), caret, 5, 16), 1);
    EXPECT_TRUE(IsWindowVisible(m_indicator.get()));
    const RECT rc = IndicatorRect();
    EXPECT_EQ(rc.left, 84);
    EXPECT_EQ(rc.top, 216);
    // The window keeps its size; only the visible square depends on the icon size.
    EXPECT_EQ(rc.right - rc.left, 24);
    EXPECT_EQ(rc.bottom - rc.top, 24);
    EXPECT_EQ(GetForegroundWindow(), m_typing.get());
    EXPECT_EQ(GetFocus(), m_typing.get());
}

TEST_F(PlaceIndicatorTest, MovesAVisibleIndicatorWithTheSettings) {
    struct Case {
        int position;
        int side;
        POINT expected;
    };
    const RECT caret{300, 120, 302, 139};  // 19 pixels high: centring truncates
    // Position 0 is right of the caret, centred on its height: 120 + (19 - 16) / 2 = 121, and 120
    // + (19 - 24) / 2 = 118, since -5 / 2 truncates to -2. Position 4 is left and above: side 24
    // gives 300 - 24 = 276 and 120 - 24 = 96, side 36 gives 264 and 84. Position 2 starts at the
    // caret's right bottom corner, position 7 at its left top one.
    const Case cases[] = {{0, 16, {302, 121}}, {0, 24, {302, 118}}, {4, 24, {276, 96}},
                          {2, 16, {302, 139}}, {7, 24, {300, 120}}, {4, 36, {264, 84}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "position " << c.position << " side " << c.side);
        EXPECT_EQ(PlaceIndicator(m_indicator.get(), caret, c.position, c.side), 1);
        const RECT rc = IndicatorRect();
        EXPECT_EQ(rc.left, c.expected.x);
        EXPECT_EQ(rc.top, c.expected.y);
        EXPECT_TRUE(IsWindowVisible(m_indicator.get()));
    }
    EXPECT_EQ(GetForegroundWindow(), m_typing.get());
}

TEST_F(PlaceIndicatorTest, KeepsTheIndicatorOnTheScreen) {
    // GetMonitorInfoW fails unless cbSize, the first member, is filled in.
    MONITORINFO mi{sizeof(mi)};
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi));
    const RECT work = mi.rcWork;
    // Left and above the caret in the work area's top-left corner: right and below instead.
    RECT caret{work.left + 2, work.top + 4, work.left + 3, work.top + 20};
    // With a work area starting at 0, 0 the wanted place would be 2 - 24 = -22 and 4 - 24 = -20,
    // outside on both axes, so both flip and the result is 3, 20.
    EXPECT_EQ(PlaceIndicator(m_indicator.get(), caret, 4, 24), 1);
    RECT rc = IndicatorRect();
    EXPECT_EQ(rc.left, caret.right);
    EXPECT_EQ(rc.top, caret.bottom);
    // Right and below in the bottom-right corner: left and above.
    caret = {work.right - 3, work.bottom - 20, work.right - 2, work.bottom - 4};
    EXPECT_EQ(PlaceIndicator(m_indicator.get(), caret, 2, 24), 1);
    rc = IndicatorRect();
    EXPECT_EQ(rc.left, caret.left - 24);
    EXPECT_EQ(rc.top, caret.top - 24);
}

TEST_F(PlaceIndicatorTest, RaisesTheIndicatorAboveOtherTopmostWindows) {
    PlaceIndicator(m_indicator.get(), RECT{100, 100, 101, 116}, 2, 16);
    TestWindow cover = CreateTestWindow(L"OrvaneTrackingTop", WS_POPUP | WS_VISIBLE,
                                        {0, 0, 400, 400}, nullptr,
                                        WS_EX_TOPMOST | WS_EX_NOACTIVATE);
    ASSERT_TRUE(cover.get());
    // Puts the cover at the head of the topmost windows, over the indicator already shown. The
    // second call has the same arguments as the first, so only the order is left to change.
    SetWindowPos(cover.get(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    PlaceIndicator(m_indicator.get(), RECT{100, 100, 101, 116}, 2, 16);
    // The indicator comes before the cover in the z-order.
    bool indicatorFirst = false;
    // GetTopWindow starts at the top of the z-order and GW_HWNDNEXT goes down, so whichever of the
    // two windows turns up first is the higher one.
    for (HWND hwnd = GetTopWindow(nullptr); hwnd; hwnd = GetWindow(hwnd, GW_HWNDNEXT)) {
        if (hwnd == m_indicator.get()) {
            indicatorFirst = true;
            break;
        }
        if (hwnd == cover.get()) break;
    }
    EXPECT_TRUE(indicatorFirst);
}

TEST(PlaceIndicatorWithoutWindowTest, NothingToPlace) {
    EXPECT_EQ(PlaceIndicator(nullptr, RECT{1, 2, 3, 4}, 2, 16), 0);
    HWND gone = nullptr;
    {
        TestWindow indicator = CreateIndicator();
        // Copied out before the scope ends, so the last call gets a handle that is not null but
        // whose window is gone.
        gone = indicator.get();
    }
    EXPECT_EQ(PlaceIndicator(gone, RECT{1, 2, 3, 4}, 2, 16), 0);
}

}  // namespace
