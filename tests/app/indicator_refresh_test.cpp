// The main dialog's layout table, icons and indicator window as one iteration builds them, and
// the refresh that shows a layout's icon, checked on the screen (the Windows lane runs under
// Xvfb) and in the tray icon's image.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_dlg.h"
#include "framework/app_module.h"
#include "render/caps_lock_mark.h"
#include "render/layout_table.h"
#include "tests/app/main_dlg_probe.h"
#include "tests/render/screen_picture.h"
#include "tests/support/icon_picture.h"
#include "tests/win/win_test_support.h"

namespace {

using testing_support::NearColour;
using testing_support::Picture;
using testing_support::Pixel;
using testing_support::ReadIcon;
using testing_support::ReadScreen;
using testing_support::SolidIcon;
using testing_support::WaitFor;

constexpr Pixel kRed{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kBlue{255, 0, 0, 255}, kYellow{0, 255, 255, 255},
    kCyan{255, 255, 0, 255}, kWhite{255, 255, 255, 255};
constexpr POINT kWhere{400, 300};
constexpr LayoutKey kEnglish = 0x0409, kRussian = 0x0419, kUkrainian = 0x0422;
// Text icons are a layout's: keyed by the whole id.
constexpr LayoutId kEnglishLayout = 0x04090409, kRussianLayout = 0x04190419, kUkrainianLayout = 0x04220422;

HKL Layout(UINT_PTR value) { return reinterpret_cast<HKL>(value); }

bool IconIsAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmColor), DeleteObject(info.hbmMask);
    return true;
}

class MainDlgIcons : public ::testing::Test {
protected:
    void TearDown() override {
        if (dlg && dlg->Hwnd()) DestroyWindow(dlg->Hwnd());
        dlg.reset();
        MSG msg;
        while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }

    ScratchProgramStore store;
    std::unique_ptr<ProbeMainDlg> dlg;
};

// Refreshes against icons of known colours, one colour per map, in a window of the test's own.
class RefreshIndicator : public MainDlgIcons {
protected:
    void SetUp() override {
        dlg = std::make_unique<ProbeMainDlg>();
        below = ReadScreen(Area());
        ASSERT_FALSE(below.pixels.empty()) << "no screen to read back (needs an X display)";
        ASSERT_NE(wnd.Create(nullptr, RECT{0, 0, CIndicatorWnd::kSize, CIndicatorWnd::kSize}, L"",
                             CIndicatorWnd::kStyle, CIndicatorWnd::kExStyle),
                  nullptr);
        SetWindowPos(wnd.Hwnd(), nullptr, kWhere.x, kWhere.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);

        Fill(dlg->m_mapFlagIconsSmall, 16, kRed);
        Fill(dlg->m_mapFlagIconsLarge, 24, kGreen);
        Fill(dlg->m_mapTextIconsSmall, 16, kBlue);
        Fill(dlg->m_mapTextIconsLarge, 24, kYellow);
        dlg->m_bViewTrayLang = 1;
        dlg->m_hIcon = nullptr;
    }
    // English has a picture in every map; Russian is in every map but its icons could not be
    // made; Ukrainian is in none (a layout installed after the start).
    static void Fill(IconMap& map, int size, Pixel colour) {
        map.clear();
        map.emplace(kEnglish, MapIcon::Owned(SolidIcon(size, colour)));
        map.emplace(kRussian, MapIcon());
    }

    static RECT Area(int side = CIndicatorWnd::kSize) { return {kWhere.x, kWhere.y, kWhere.x + side, kWhere.y + side}; }
    // The window shows `colour` in a square of `size` at its top-left corner, the rest see-through.
    bool WindowShows(Pixel colour, int size, int windowSide = CIndicatorWnd::kSize) {
        auto expected = [&](int x, int y) { return x < size && y < size ? colour : below.At(x, y); };
        return WaitFor([&] {
            const Picture shown = ReadScreen(Area(windowSide));
            if (shown.pixels.empty()) return false;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x)
                    if (!NearColour(shown.At(x, y), expected(x, y), 3)) return false;
            return true;
        });
    }

    CIndicatorWnd wnd;
    Picture below;
};

TEST_F(RefreshIndicator, EachViewAndSizeShowsItsOwnMapAndTheTrayAlwaysTheSmallIcon) {
    struct Case {
        BOOL flag, large;
        Pixel shown;
        int size;
        const IconMap* tray;
    };
    const Case cases[] = {
        {TRUE, TRUE, kGreen, 24, &dlg->m_mapFlagIconsSmall},
        {TRUE, FALSE, kRed, 16, &dlg->m_mapFlagIconsSmall},
        {FALSE, TRUE, kYellow, 24, &dlg->m_mapTextIconsSmall},
        {FALSE, FALSE, kBlue, 16, &dlg->m_mapTextIconsSmall},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flag " << c.flag << ", large " << c.large);
        // The layout's other bits (the keyboard) do not matter, nor does a bare language id.
        for (HKL layout : {Layout(0xF0010409), Layout(0x0409)}) {
            dlg->m_hIcon = nullptr;
            dlg->RefreshIndicator(layout, &wnd, c.flag, c.large, 255);
            EXPECT_TRUE(WindowShows(c.shown, c.size));
            EXPECT_EQ(dlg->m_hIcon, c.tray->at(kEnglish).get());
            EXPECT_EQ(ReadIcon(dlg->m_hIcon).width, 16);
        }
    }
}

// A window on a 144-DPI display: 36 pixels square, the small picture is the 24 pixel set and
// the large one a set drawn for 36 pixels, once, from the layout table in the main dialog's
// colours; the tray keeps the size of the primary display.
TEST_F(RefreshIndicator, AWindowForAnotherDpiShowsThePicturesOfItsSides) {
    below = ReadScreen(Area(36));
    wnd.SetDpi(144);
    RECT rc{};
    GetWindowRect(wnd.Hwnd(), &rc);
    EXPECT_EQ(rc.right - rc.left, 36);
    EXPECT_EQ(rc.bottom - rc.top, 36);
    EXPECT_EQ(rc.left, kWhere.x);

    dlg->RefreshIndicator(Layout(0x04090409), &wnd, FALSE, FALSE, 255);
    EXPECT_TRUE(WindowShows(kYellow, 24, 36));
    EXPECT_EQ(dlg->m_hIcon, dlg->m_mapTextIconsSmall.at(kEnglish).get());

    dlg->m_mapAbbrevNames = {{kEnglish, L"ENU"}};
    dlg->CreateAcronymIcons(0x00000000, 0xFF00FFFF);  // black on yellow
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, FALSE, TRUE, 255);
    Picture shown;
    ASSERT_TRUE(WaitFor([&] {
        shown = ReadScreen(Area(36));
        return !shown.pixels.empty() && NearColour(shown.At(35, 35), kYellow, 3);
    }));
    // Letters drawn for 36 pixels: dark pixels reach into the last quarter of the square, which
    // a 24 pixel picture in the corner would leave as background.
    int darkFarRight = 0;
    for (int y = 0; y < 36; ++y)
        for (int x = 27; x < 36; ++x) darkFarRight += shown.At(x, y).g < 128;
    EXPECT_GT(darkFarRight, 0);
    // Drawn once: a second refresh shows the same icon set.
    const Picture again = ReadScreen(Area(36));
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, FALSE, TRUE, 255);
    EXPECT_EQ(ReadScreen(Area(36)).pixels, again.pixels);
}

TEST_F(RefreshIndicator, NoLayoutAnUnknownLanguageOrAMissingIconChangeNothing) {
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, TRUE, TRUE, 255);
    ASSERT_TRUE(WindowShows(kGreen, 24));
    const HICON tray = dlg->m_hIcon;
    ASSERT_NE(tray, nullptr);
    for (HKL layout : {Layout(0), Layout(0x04190419), Layout(0x04220422)}) {
        SCOPED_TRACE(reinterpret_cast<UINT_PTR>(layout));
        for (BOOL flag : {TRUE, FALSE})
            for (BOOL large : {TRUE, FALSE}) dlg->RefreshIndicator(layout, &wnd, flag, large, 255);
        EXPECT_EQ(dlg->m_hIcon, tray);
        EXPECT_TRUE(WindowShows(kGreen, 24));
    }
}

TEST_F(RefreshIndicator, OnlyATrayThatFollowsTheLayoutIsChanged) {
    dlg->m_bViewTrayLang = 0;
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, FALSE, FALSE, 255);
    EXPECT_TRUE(WindowShows(kBlue, 16));
    EXPECT_EQ(dlg->m_hIcon, nullptr);
}

TEST_F(RefreshIndicator, OpacityReachesTheWindow) {
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, TRUE, TRUE, 0);
    EXPECT_TRUE(WindowShows(below.At(0, 0), 24));  // opacity 0: invisible (the screen below is one colour)
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, TRUE, TRUE, 255);
    EXPECT_TRUE(WindowShows(kGreen, 24));
}

TEST_F(RefreshIndicator, WithoutAWindowOnlyTheTrayIsUpdated) {
    dlg->RefreshIndicator(Layout(0x04090409), nullptr, TRUE, TRUE, 255);
    EXPECT_EQ(dlg->m_hIcon, dlg->m_mapFlagIconsSmall.at(kEnglish).get());
    DestroyWindow(wnd.Hwnd());
    dlg->RefreshIndicator(Layout(0x04090409), &wnd, FALSE, TRUE, 255);
    EXPECT_EQ(dlg->m_hIcon, dlg->m_mapTextIconsSmall.at(kEnglish).get());
}

TEST_F(RefreshIndicator, TextIconsAreRebuiltInTheGivenColours) {
    dlg->m_mapAbbrevNames = {{kEnglish, L"ENU"}, {kRussian, L""}, {kUkrainian, L"U"}};
    dlg->m_vecLayoutIds = {kEnglishLayout, kRussianLayout, kUkrainianLayout};
    const HICON old = dlg->m_mapTextIconsSmall.at(kEnglish).get();
    dlg->CreateAcronymIcons(0x00FF0000, 0xFF00FFFF);
    EXPECT_FALSE(IconIsAlive(old));
    for (const IconMap* map : {&dlg->m_mapTextIconsSmall, &dlg->m_mapTextIconsLarge}) {
        ASSERT_EQ(map->size(), 3u);
        const int size = map == &dlg->m_mapTextIconsSmall ? 16 : 24;
        for (const auto& [language, icon] : *map) {
            SCOPED_TRACE(testing::Message() << std::hex << language << " at " << std::dec << size);
            EXPECT_TRUE(icon.owned());
            const Picture p = ReadIcon(icon.get());
            ASSERT_EQ(p.width, size);
            int letters = 0;
            for (const Pixel& px : p.pixels) {
                EXPECT_EQ(px.a, 255);
                letters += px.b > px.r;  // blue letters on yellow
            }
            if (language == kRussianLayout) {
                EXPECT_EQ(letters, 0);  // no name, no letters: only the background
            } else {
                EXPECT_GT(letters, size);
            }
        }
    }
    // A one-letter acronym is its own picture, not the two-letter one.
    EXPECT_NE(ReadIcon(dlg->m_mapTextIconsLarge.at(kUkrainianLayout).get()).pixels,
              ReadIcon(dlg->m_mapTextIconsLarge.at(kEnglishLayout).get()).pixels);
}

// The tray borrows a text icon; rebuilding the icons must not leave it holding a destroyed one,
// also when no refresh follows that would hand it a new one (no layout known, or a language the
// new table lacks).
TEST_F(RefreshIndicator, RebuiltTextIconsNeverLeaveTheTrayWithADestroyedIcon) {
    dlg->m_mapAbbrevNames = {{kEnglish, L"EN"}, {kRussian, L"RU"}};
    dlg->RefreshIndicator(Layout(0x04090409), nullptr, FALSE, FALSE, 255);
    ASSERT_EQ(dlg->m_hIcon, dlg->m_mapTextIconsSmall.at(kEnglish).get());

    dlg->m_vecLayoutIds = {kEnglishLayout, kRussianLayout};
    dlg->CreateAcronymIcons(0x00000000, 0xFFFFFFFF);
    EXPECT_EQ(dlg->m_hIcon, dlg->m_mapTextIconsSmall.at(kEnglishLayout).get());
    EXPECT_TRUE(IconIsAlive(dlg->m_hIcon));

    // English is gone from the table: the tray falls back to the program's icon.
    dlg->m_mapAbbrevNames = {{kRussian, L"RU"}};
    dlg->m_vecLayoutIds = {kRussianLayout};
    dlg->CreateAcronymIcons(0x00000000, 0xFFFFFFFF);
    EXPECT_FALSE(dlg->m_mapTextIconsSmall.contains(kEnglishLayout));
    EXPECT_EQ(dlg->m_hIcon, reinterpret_cast<HICON>(SendMessageW(dlg->Hwnd(), WM_GETICON, ICON_SMALL, 0)));

    // A flag in the tray is not the text maps' business.
    dlg->RefreshIndicator(Layout(0x04090409), nullptr, TRUE, FALSE, 255);
    const HICON flag = dlg->m_hIcon;
    dlg->CreateAcronymIcons(0x00000000, 0xFFFFFFFF);
    EXPECT_EQ(dlg->m_hIcon, flag);
}

// Caps Lock on, with the setting on: the window and the tray show the picture of the layout with
// the mark in the text colour; off (or with the setting off) exactly the plain picture again.
TEST_F(RefreshIndicator, CapsLockMarksTheWindowAndTheTrayOnlyWhileOnAndWanted) {
    dlg->m_crIconAcronym = RGB(0, 0, 0);
    dlg->m_capsLockIcons.SetColour(RGB(0, 0, 0));
    const int band = CapsLockMarkBandFor(24).Height();
    auto showsMark = [&] {
        return WaitFor([&] {
            const Picture shown = ReadScreen(Area());
            if (shown.pixels.empty()) return false;
            // Green above the band; at the bottom left the white ring, inside it the black bar.
            return NearColour(shown.At(5, 24 - band - 1), kGreen, 3) && NearColour(shown.At(0, 23), kWhite, 3) &&
                   NearColour(shown.At(5, 23 - 1), Pixel{0, 0, 0, 255}, 3);
        });
    };
    const HICON plainTray = dlg->m_mapFlagIconsSmall.at(kEnglish).get();
    struct Step {
        bool capsOn;
        BOOL setting;
        bool marked;
    };
    for (const Step& step : {Step{true, TRUE, true}, Step{false, TRUE, false}, Step{true, TRUE, true},
                             Step{true, FALSE, false}, Step{true, TRUE, true}, Step{false, FALSE, false}}) {
        SCOPED_TRACE(testing::Message() << "Caps Lock " << step.capsOn << ", setting " << step.setting);
        dlg->m_bCapsLockOn = step.capsOn;
        dlg->m_bShowCapsLock = step.setting;
        dlg->RefreshIndicator(Layout(0x04090409), &wnd, TRUE, TRUE, 255);
        if (step.marked) {
            EXPECT_TRUE(showsMark());
            ASSERT_NE(dlg->m_hIcon, plainTray);
            const Picture tray = ReadIcon(dlg->m_hIcon);
            ASSERT_EQ(tray.width, 16);
            EXPECT_EQ(tray.At(5, 15 - CapsLockMarkBandFor(16).Height()), kRed);
            EXPECT_EQ(tray.At(5, 14), (Pixel{0, 0, 0, 255}));
        } else {
            EXPECT_TRUE(WindowShows(kGreen, 24));
            EXPECT_EQ(dlg->m_hIcon, plainTray);
        }
    }
    // One twin for the window's picture and one for the tray's, however often Caps Lock went on.
    EXPECT_LE(dlg->m_capsLockIcons.Count(), 2u);
}

// New text colours while the tray shows a marked picture: it gets the new twin, never a destroyed
// one, whether the picture is an acronym or a flag.
TEST_F(RefreshIndicator, NewColoursHandTheTrayTheNewMarkedPicture) {
    dlg->m_mapAbbrevNames = {{kEnglish, L"EN"}};
    dlg->m_vecLayoutIds = {kEnglishLayout};
    dlg->CreateAcronymIcons(0x00000000, 0xFFFFFFFF);
    dlg->m_bCapsLockOn = true;
    dlg->m_bShowCapsLock = TRUE;
    for (BOOL flag : {FALSE, TRUE}) {
        SCOPED_TRACE(flag ? "flag" : "acronym");
        dlg->RefreshIndicator(Layout(0x04090409), nullptr, flag, FALSE, 255);
        const HICON before = dlg->m_hIcon;
        ASSERT_EQ(dlg->m_capsLockIcons.SourceOf(before),
                  FindLayoutIcon(flag ? dlg->m_mapFlagIconsSmall : dlg->m_mapTextIconsSmall, kEnglishLayout));
        dlg->CreateAcronymIcons(RGB(255, 0, 0), 0xFFFFFFFF);
        ASSERT_TRUE(IconIsAlive(dlg->m_hIcon));
        EXPECT_EQ(dlg->m_capsLockIcons.SourceOf(dlg->m_hIcon),
                  FindLayoutIcon(flag ? dlg->m_mapFlagIconsSmall : dlg->m_mapTextIconsSmall, kEnglishLayout));
        // The bar has the new colour.
        EXPECT_EQ(ReadIcon(dlg->m_hIcon).At(5, 14), (Pixel{0, 0, 255, 255}));
        // The mark no longer wanted (Apply with "Show Caps Lock" off rebuilds the icons first):
        // the tray gets the plain picture.
        dlg->m_bShowCapsLock = FALSE;
        dlg->CreateAcronymIcons(0x00000000, 0xFFFFFFFF);
        EXPECT_EQ(dlg->m_hIcon, FindLayoutIcon(flag ? dlg->m_mapFlagIconsSmall : dlg->m_mapTextIconsSmall, kEnglishLayout));
        dlg->m_bShowCapsLock = TRUE;
    }
}

// The real thing: what the constructor and the start-up build from this session's layouts.
TEST_F(MainDlgIcons, AnIterationBuildsItsTablesIconsAndHiddenIndicatorAndReleasesThem) {
    CMessageLoop loop;
    g_appModule.AddMessageLoop(&loop);
    dlg = std::make_unique<ProbeMainDlg>();
    const LayoutNames expected = LoadedLayoutTable();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(dlg->m_mapAbbrevNames, expected);
    EXPECT_EQ(reinterpret_cast<UINT_PTR>(dlg->m_hklCurrent), expected.begin()->first);
    for (const IconMap* map : {&dlg->m_mapFlagIconsLarge, &dlg->m_mapFlagIconsSmall}) {
        ASSERT_EQ(map->size(), expected.size());
        for (const auto& [language, name] : expected) EXPECT_NE(FindIcon(*map, language), nullptr);
    }
    // The text icons are one per installed layout.
    EXPECT_EQ(dlg->m_vecLayoutIds, LoadedLayoutIds());
    for (const IconMap* map : {&dlg->m_mapTextIconsSmall, &dlg->m_mapTextIconsLarge}) {
        ASSERT_EQ(map->size(), dlg->m_vecLayoutIds.size());
        for (LayoutId id : dlg->m_vecLayoutIds) EXPECT_NE(FindIcon(*map, id), nullptr);
    }
    const LayoutKey first = expected.begin()->first;
    // Default colours: black letters on opaque white.
    const Picture text = ReadIcon(FindLayoutIcon(dlg->m_mapTextIconsLarge, first));
    ASSERT_EQ(text.width, 24);
    EXPECT_EQ(text.At(0, 0), kWhite);
    // No Icons folder beside the test program: the shared question mark, in both sizes.
    EXPECT_FALSE(dlg->m_mapFlagIconsSmall.at(first).owned());
    EXPECT_EQ(ReadIcon(dlg->m_mapFlagIconsSmall.at(first).get()).width, 16);
    EXPECT_EQ(ReadIcon(dlg->m_mapFlagIconsLarge.at(first).get()).width, 24);

    EXPECT_EQ(dlg->m_pIndicator, nullptr);
    ASSERT_NE(dlg->Create(nullptr, 0), nullptr);
    ASSERT_NE(dlg->m_pIndicator, nullptr);
    const HWND indicator = dlg->m_pIndicator->Hwnd();
    ASSERT_TRUE(IsWindow(indicator));
    EXPECT_FALSE(IsWindowVisible(indicator));
    EXPECT_EQ(GetWindowLongPtrW(indicator, GWL_EXSTYLE) & 0x080800A8, 0x080800A8);
    EXPECT_EQ(GetWindow(indicator, GW_OWNER), nullptr);
    RECT rc{};
    GetWindowRect(indicator, &rc);
    EXPECT_EQ(rc.right - rc.left, 24);
    EXPECT_EQ(rc.bottom - rc.top, 24);

    const HICON textIcon = FindLayoutIcon(dlg->m_mapTextIconsSmall, first);
    ASSERT_TRUE(textIcon);
    const HICON questionMark = dlg->m_mapFlagIconsSmall.at(first).get();
    DestroyWindow(dlg->Hwnd());
    EXPECT_EQ(dlg->m_pIndicator, nullptr);
    EXPECT_FALSE(IsWindow(indicator));
    EXPECT_TRUE(IconIsAlive(textIcon));
    dlg.reset();
    g_appModule.RemoveMessageLoop();
    // The iteration's own icons went with it; the shared one stays for the next iteration.
    EXPECT_FALSE(IconIsAlive(textIcon));
    EXPECT_TRUE(IconIsAlive(questionMark));
}

}  // namespace
