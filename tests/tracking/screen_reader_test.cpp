// The screen-reader flag: on while tracking runs, on again after another program switches it
// off, and left off once tracking stops.
#include <gtest/gtest.h>

#include "framework/unique_handle.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/screen_reader.h"

namespace {

using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(m_stop);
        m_wasOn = IsScreenReaderOn();
    }
    void TearDown() override { SwitchScreenReader(m_wasOn); }

    UniqueKernelHandle m_stop;
    BOOL m_wasOn = FALSE;
};

TEST_F(ScreenReaderTest, SwitchesTheSystemFlag) {
    SwitchScreenReader(TRUE);
    EXPECT_TRUE(IsScreenReaderOn());
    SwitchScreenReader(FALSE);
    EXPECT_FALSE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, SwitchedOnAgainAfterAnotherProgramSwitchedItOff) {
    SwitchScreenReader(FALSE);
    EXPECT_TRUE(KeepScreenReaderOn(m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_TRUE(IsScreenReaderOn());
    // Already on: nothing to do.
    EXPECT_FALSE(KeepScreenReaderOn(m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_TRUE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, OtherSettingsLeaveTheFlagAlone) {
    SwitchScreenReader(FALSE);
    for (WPARAM other : {WPARAM{0}, WPARAM{SPI_SETWORKAREA}, WPARAM{SPI_GETSCREENREADER}}) {
        EXPECT_FALSE(KeepScreenReaderOn(m_stop.get(), other));
        EXPECT_FALSE(IsScreenReaderOn());
    }
}

TEST_F(ScreenReaderTest, StaysOffOnceTrackingStops) {
    SwitchScreenReader(TRUE);
    SetEvent(m_stop.get());
    SwitchScreenReader(FALSE);
    EXPECT_FALSE(KeepScreenReaderOn(m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_FALSE(IsScreenReaderOn());
}

// The change reaches windows as WM_SETTINGCHANGE with the flag's id, which is what the main
// dialog reacts to.
WPARAM g_lastSetting = ~WPARAM{0};

LRESULT CALLBACK RecordSetting(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETTINGCHANGE) g_lastSetting = wParam;
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TEST_F(ScreenReaderTest, ChangeIsAnnouncedToTopLevelWindows) {
    TestWindow window = CreateTestWindow(L"OrvaneTrackingSettings", WS_OVERLAPPEDWINDOW,
                                         {0, 0, 100, 100});
    ASSERT_TRUE(window.get());
    SetWindowLongPtrW(window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordSetting));
    g_lastSetting = ~WPARAM{0};
    SwitchScreenReader(TRUE);
    EXPECT_TRUE(tracking_test::WaitUntil([] { return g_lastSetting == SPI_SETSCREENREADER; }));
}

}  // namespace
