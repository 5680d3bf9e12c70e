// The screen-reader flag: on while tracking runs, on again after another program switches it
// off, not switched on again once tracking stops, left at the end as it was found, and given
// back at the next start when a run that switched it on ended without giving it back.
#include <gtest/gtest.h>

#include <optional>

#include "framework/unique_handle.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/screen_reader.h"

namespace {

using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

// A key of the test's own for the record, and its parent: both go when the record was all
// they held.
constexpr wchar_t kRecordParent[] = L"Software\\Orvane Record Test";
constexpr wchar_t kRecordKey[] = L"Software\\Orvane Record Test\\Product";

// The record as the uninstaller and the next start read it: nothing when the value is missing.
std::optional<DWORD> Record() {
    DWORD value = 0;
    DWORD bytes = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, kRecordKey, kScreenReaderRecordName, RRF_RT_REG_DWORD, nullptr,
                     &value, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool KeyExists(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

void SetValue(const wchar_t* name, DWORD type, DWORD data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kRecordKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, reinterpret_cast<const BYTE*>(&data), sizeof(data));
    RegCloseKey(key);
}

class ScreenReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_stop.reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        ASSERT_TRUE(m_stop);
        m_wasOn = IsScreenReaderOn();
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordParent);
        RegDeleteKeyW(HKEY_CURRENT_USER, kRecordParent);
    }
    void TearDown() override {
        SwitchScreenReader(m_wasOn);
        WaitForScreenReaderAnnouncements(INFINITE);
        RegDeleteTreeW(HKEY_CURRENT_USER, kRecordParent);
        RegDeleteKeyW(HKEY_CURRENT_USER, kRecordParent);
    }

    UniqueKernelHandle m_stop;
    CScreenReaderFlag m_flag{kRecordKey};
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
    EXPECT_TRUE(KeepScreenReaderOn(m_flag, m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_TRUE(IsScreenReaderOn());
    // Already on: nothing to do.
    EXPECT_FALSE(KeepScreenReaderOn(m_flag, m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_TRUE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, OtherSettingsLeaveTheFlagAlone) {
    SwitchScreenReader(FALSE);
    for (WPARAM other : {WPARAM{0}, WPARAM{SPI_SETWORKAREA}, WPARAM{SPI_GETSCREENREADER}}) {
        EXPECT_FALSE(KeepScreenReaderOn(m_flag, m_stop.get(), other));
        EXPECT_FALSE(IsScreenReaderOn());
    }
}

TEST_F(ScreenReaderTest, StaysOffOnceTrackingStops) {
    SwitchScreenReader(TRUE);
    SetEvent(m_stop.get());
    SwitchScreenReader(FALSE);
    EXPECT_FALSE(KeepScreenReaderOn(m_flag, m_stop.get(), SPI_SETSCREENREADER));
    EXPECT_FALSE(IsScreenReaderOn());
}

TEST_F(ScreenReaderTest, TheEndLeavesTheFlagAsItWasFound) {
    struct Case {
        const char* what;
        bool foundOn;
        bool switchedOn;    // the program got as far as switching it on
        bool offMeanwhile;  // another program switched it off while the program ran
        bool onAtTheEnd;
    } cases[] = {
        {"found off", false, true, false, false},
        {"found off, switched off by another program and on again", false, true, true, false},
        {"found on (a screen reader runs)", true, true, false, true},
        {"found on, switched off by another program and on again", true, true, true, true},
        {"found off, start-up failed before switching it on", false, false, false, false},
        {"found on, start-up failed before switching it on", true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchScreenReader(c.foundOn);
        CScreenReaderFlag flag{kRecordKey};
        if (c.switchedOn) {
            flag.SwitchOn();
            EXPECT_TRUE(IsScreenReaderOn());
        }
        if (c.offMeanwhile) {
            SwitchScreenReader(FALSE);
            EXPECT_TRUE(KeepScreenReaderOn(flag, m_stop.get(), SPI_SETSCREENREADER));
        }
        // Recorded while on exactly when the end gives it back.
        EXPECT_EQ(Record(), c.switchedOn && !c.foundOn ? std::optional<DWORD>(1) : std::nullopt);
        flag.Release();
        EXPECT_EQ(IsScreenReaderOn(), c.onAtTheEnd);
        EXPECT_EQ(Record(), std::nullopt);
        EXPECT_FALSE(KeyExists(kRecordParent)) << "a key made for the record alone stays behind";
        // A second release (the session ended, then the program did) changes nothing.
        SwitchScreenReader(TRUE);
        flag.Release();
        EXPECT_TRUE(IsScreenReaderOn());
    }
}

TEST_F(ScreenReaderTest, TheNextStartGivesBackOnlyAFlagTheRecordClaims) {
    struct Case {
        const char* what;
        bool on;                   // the flag at the start
        std::optional<DWORD> type; // the value's type, when there is one
        DWORD data;
        bool onAfter;
    } cases[] = {
        {"recorded and on: a run ended without giving it back", true, REG_DWORD, 1, false},
        {"recorded, switched off since by the user", false, REG_DWORD, 1, false},
        {"on without a record: a screen reader's", true, std::nullopt, 0, true},
        {"a value of the name that is no record", true, REG_SZ, 1, true},
        {"a number that is no record", true, REG_DWORD, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SwitchScreenReader(c.on);
        if (c.type) SetValue(kScreenReaderRecordName, *c.type, c.data);
        CScreenReaderFlag flag{kRecordKey};
        flag.GiveBackLeftOver();
        EXPECT_EQ(IsScreenReaderOn(), c.onAfter);
        EXPECT_EQ(Record(), std::nullopt);
        EXPECT_FALSE(KeyExists(kRecordParent));
    }
}

TEST_F(ScreenReaderTest, AfterGivingItBackTheStartSwitchesItOnAsItsOwnAgain) {
    SwitchScreenReader(TRUE);
    SetValue(kScreenReaderRecordName, REG_DWORD, 1);
    m_flag.GiveBackLeftOver();
    m_flag.SwitchOn();
    EXPECT_TRUE(IsScreenReaderOn());
    EXPECT_EQ(Record(), 1u);
    m_flag.Release();
    EXPECT_FALSE(IsScreenReaderOn());
    EXPECT_EQ(Record(), std::nullopt);
}

TEST_F(ScreenReaderTest, TheRecordLeavesTheSettingsBesideIt) {
    SwitchScreenReader(FALSE);
    SetValue(L"m_bViewFlag", REG_DWORD, 0);
    m_flag.SwitchOn();
    EXPECT_EQ(Record(), 1u);
    m_flag.Release();
    EXPECT_EQ(Record(), std::nullopt);
    EXPECT_TRUE(KeyExists(kRecordKey));
    // Switched off by the user in the settings, then on again: recorded again.
    m_flag.SwitchOn();
    EXPECT_EQ(Record(), 1u);
    m_flag.Release(false);
    EXPECT_EQ(Record(), std::nullopt);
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

TEST_F(ScreenReaderTest, SwitchingOnWhatIsOnAnnouncesNothing) {
    // A restart of the main dialog switches it on again: nothing blinks, nobody is told.
    TestWindow window = CreateTestWindow(L"OrvaneTrackingSettingsOn", WS_OVERLAPPEDWINDOW,
                                         {0, 0, 100, 100});
    ASSERT_TRUE(window.get());
    SetWindowLongPtrW(window.get(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordSetting));
    SwitchScreenReader(TRUE);
    ASSERT_TRUE(tracking_test::WaitUntil([] { return g_lastSetting == SPI_SETSCREENREADER; }));
    g_lastSetting = ~WPARAM{0};
    m_flag.SwitchOn();
    m_flag.SwitchOn();
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    EXPECT_EQ(g_lastSetting, ~WPARAM{0});
    EXPECT_TRUE(IsScreenReaderOn());
}

}  // namespace
