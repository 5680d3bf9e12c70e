// The indicator window as a user sees it: read back from the screen (Xvfb, no compositor: a
// layered window is blended against what is below it, which is black here).
#include "render/indicator_wnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "tests/render/screen_picture.h"

namespace {

using testing_support::Picture;
using testing_support::Pixel;
using testing_support::ReadScreen;
using testing_support::SolidIcon;
using testing_support::WaitFor;
using testing_support::NearColour;

// All tests show the window here, so Area() covers screen pixels 300 to 323 across and 200 to 223
// down.
constexpr POINT kWhere{300, 200};
// Pixel lists its channels as blue, green, red, alpha, so the 255 in third place makes this red.
constexpr Pixel kRed{0, 0, 255, 255};
constexpr Pixel kBlue{255, 0, 0, 255};

// Where `colour` at `alpha` lands over `below`.
Pixel Over(const Pixel& below, const Pixel& colour, int alpha) {
    // Adding 127 before the division rounds to nearest. Red 255 over 0 at alpha 100 gives (25500 +
    // 127) / 255 = 100.
    auto mix = [&](BYTE under, BYTE over) { return BYTE((under * (255 - alpha) + over * alpha + 127) / 255); };
    return {mix(below.b, colour.b), mix(below.g, colour.g), mix(below.r, colour.r), 0};
}

// gtest builds a new fixture for each test, so no picture, opacity or position carries over. SetUp
// leaves a hidden window, a test shows it with ShowAt and paints it, and ScreenShows compares the
// screen with what the test expects.
class IndicatorWindow : public ::testing::Test {
protected:
    // The background must be read before the window exists, or the indicator could end up in its
    // own reference picture.
    void SetUp() override {
        // What the screen shows there without the indicator: every see-through pixel shows it.
        below = ReadScreen(Area());
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // empty reference.
        ASSERT_FALSE(below.pixels.empty()) << "no screen to read back (needs an X display)";
        ASSERT_NE(wnd.Create(nullptr, RECT{0, 0, CIndicatorWnd::kSize, CIndicatorWnd::kSize}, L"",
                             CIndicatorWnd::kStyle, CIndicatorWnd::kExStyle),
                  nullptr);
        // Each test starts hidden and decides itself when the window appears.
        ShowWindow(wnd.Hwnd(), SW_HIDE);
    }
    void ShowAt(POINT pt) {
        // SWP_NOSIZE makes the two zeros after the position ignored, so the window keeps the size
        // it was created with.
        SetWindowPos(wnd.Hwnd(), nullptr, pt.x, pt.y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    static RECT Area() {
        return {kWhere.x, kWhere.y, kWhere.x + CIndicatorWnd::kSize, kWhere.y + CIndicatorWnd::kSize};
    }
    // Waits until the screen shows `expected(x, y)` in every pixel of the window.
    template <typename Expected>
    bool ScreenShows(Expected expected, int tolerance = 3) {
        // Declared outside the lambda so that the last picture read is still there for the failure
        // report below.
        Picture shown;
        const bool ok = WaitFor([&] {
            shown = ReadScreen(Area());
            if (shown.pixels.empty()) return false;
            for (int y = 0; y < shown.height; ++y)
                for (int x = 0; x < shown.width; ++x)
                    if (!NearColour(shown.At(x, y), expected(x, y), tolerance)) return false;
            return true;
        });
        if (!ok) {
            // Only every fourth pixel each way is reported, at most 36 for a 24-pixel window. A
            // mismatch lying between those points still fails, through the false returned to the
            // caller.
            for (int y = 0; y < shown.height; y += 4)
                for (int x = 0; x < shown.width; x += 4)
                    if (!NearColour(shown.At(x, y), expected(x, y), tolerance))
                        ADD_FAILURE() << "at " << x << "," << y << " shown " << int(shown.At(x, y).r) << ","
                                      << int(shown.At(x, y).g) << "," << int(shown.At(x, y).b) << " expected "
                                      << int(expected(x, y).r) << "," << int(expected(x, y).g) << ","
                                      << int(expected(x, y).b);
        }
        return ok;
    }

    CIndicatorWnd wnd;
    Picture below;
};

TEST_F(IndicatorWindow, IsALayeredTopmostClickThroughToolWindowOfTheLargeIconsSize) {
    const LONG_PTR exStyle = GetWindowLongPtrW(wnd.Hwnd(), GWL_EXSTYLE);
    // Each bit is tested on its own so that a failure names the style that is missing.
    for (LONG_PTR bit : std::initializer_list<LONG_PTR>{WS_EX_NOACTIVATE, WS_EX_LAYERED, WS_EX_TOOLWINDOW,
                                                        WS_EX_TRANSPARENT, WS_EX_TOPMOST})
        EXPECT_EQ(exStyle & bit, bit) << std::hex << bit;
    EXPECT_TRUE(GetWindowLongPtrW(wnd.Hwnd(), GWL_STYLE) & WS_POPUP);
    EXPECT_EQ(GetWindow(wnd.Hwnd(), GW_OWNER), nullptr);
    RECT rc{};
    GetClientRect(wnd.Hwnd(), &rc);
    // The size is written out instead of using kSize, so a changed constant fails here.
    EXPECT_EQ(rc.right - rc.left, 24);
    EXPECT_EQ(rc.bottom - rc.top, 24);
    // Shown, it is still not where a click there goes.
    ShowAt(kWhere);
    // The point lies 5 pixels inside the window, yet hit testing has to pass through to whatever
    // is below.
    EXPECT_NE(WindowFromPoint({kWhere.x + 5, kWhere.y + 5}), wnd.Hwnd());
    EXPECT_NE(GetForegroundWindow(), wnd.Hwnd());
}

TEST_F(IndicatorWindow, ASmallIconTakesTheTopLeftCornerAndTheRestIsSeeThrough) {
    UniqueHicon icon(SolidIcon(16, kRed));
    ShowAt(kWhere);
    ASSERT_TRUE(wnd.PaintIcon(icon.get(), 255));
    // The window stays 24 pixels wide, so the strips from 16 to 23 on the right and at the bottom
    // must come out transparent.
    EXPECT_TRUE(ScreenShows([&](int x, int y) { return x < 16 && y < 16 ? kRed : below.At(x, y); }));
}

TEST_F(IndicatorWindow, ALargeIconFillsTheWindow) {
    UniqueHicon icon(SolidIcon(24, kBlue));
    ShowAt(kWhere);
    ASSERT_TRUE(wnd.PaintIcon(icon.get(), 255));
    EXPECT_TRUE(ScreenShows([&](int, int) { return kBlue; }));
}

TEST_F(IndicatorWindow, OpacityScalesTheIconsOwnAlpha) {
    // Half-transparent pixels of the icon itself are multiplied by the window's opacity.
    const Pixel halfRed{0, 0, 255, 128};
    UniqueHicon opaque(SolidIcon(24, kRed));
    UniqueHicon translucent(SolidIcon(24, halfRed));
    ShowAt(kWhere);
    // The cases run on one shown window, so each paint must fully replace the one before. Opacity
    // 0 after 25 has to bring the bare background back.
    struct Case {
        HICON icon;
        int iconAlpha, opacity;
    } cases[] = {{opaque.get(), 255, 255}, {opaque.get(), 255, 100}, {opaque.get(), 255, 25},
                 {opaque.get(), 255, 0},   {translucent.get(), 128, 255}, {translucent.get(), 128, 128}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "icon alpha " << c.iconAlpha << ", opacity " << c.opacity);
        ASSERT_TRUE(wnd.PaintIcon(c.icon, BYTE(c.opacity)));
        // The two alphas multiply: 128 * 128 / 255 = 64 for the last case, while an opaque icon at
        // opacity 100 stays at 100.
        const int alpha = c.iconAlpha * c.opacity / 255;
        // kRed serves for both icons because halfRed differs from it in alpha only. The tolerance
        // is one wider than the default, as rounding happens in several steps.
        EXPECT_TRUE(ScreenShows([&](int x, int y) { return Over(below.At(x, y), kRed, alpha); }, 4));
    }
}

TEST_F(IndicatorWindow, PaintingNeitherMovesNorShowsAndANullIconChangesNothing) {
    UniqueHicon red(SolidIcon(24, kRed));
    ShowAt(kWhere);
    ASSERT_TRUE(wnd.PaintIcon(red.get(), 255));
    ASSERT_TRUE(ScreenShows([&](int, int) { return kRed; }));
    // The refusal must leave the last good picture standing, not clear the window.
    EXPECT_FALSE(wnd.PaintIcon(nullptr, 255));
    EXPECT_TRUE(ScreenShows([&](int, int) { return kRed; }));

    // Hidden, it takes a new picture where it is and keeps it until shown again.
    ShowWindow(wnd.Hwnd(), SW_HIDE);
    UniqueHicon blue(SolidIcon(24, kBlue));
    ASSERT_TRUE(wnd.PaintIcon(blue.get(), 255));
    EXPECT_FALSE(IsWindowVisible(wnd.Hwnd()));
    RECT rc{};
    GetWindowRect(wnd.Hwnd(), &rc);
    EXPECT_EQ(rc.left, kWhere.x);
    EXPECT_EQ(rc.top, kWhere.y);
    EXPECT_TRUE(ScreenShows([&](int x, int y) { return below.At(x, y); }));
    // Nothing is painted between the hidden PaintIcon and this call, so the blue can only come
    // from the picture the window kept.
    ShowWindow(wnd.Hwnd(), SW_SHOWNOACTIVATE);
    EXPECT_TRUE(ScreenShows([&](int, int) { return kBlue; }));
}

// An .ico file of one 24-bit image, the kind older icon editors write: no alpha channel, only a
// mask, here see-through in the right half.
std::vector<BYTE> MaskOnlyIco(int size, Pixel colour) {
    std::vector<BYTE> bytes;
    // The format is little-endian: the low byte goes first, and put32 writes its low half first.
    auto put16 = [&](unsigned v) { bytes.push_back(BYTE(v)), bytes.push_back(BYTE(v >> 8)); };
    auto put32 = [&](unsigned v) { put16(v & 0xFFFF), put16(v >> 16); };
    // Rows of a bitmap are padded to 4 bytes. For size 24 a colour row is 72 bytes and needs no
    // padding, and a mask row of 24 bits takes 4 bytes.
    const unsigned colourRow = (size * 3 + 3) / 4 * 4;
    const unsigned maskRow = (size + 31) / 32 * 4;
    put16(0), put16(1), put16(1);
    // The directory entry stores width and height in one byte each, so size must stay below 256.
    bytes.push_back(BYTE(size)), bytes.push_back(BYTE(size)), bytes.push_back(0), bytes.push_back(0);
    // The image size is the 40-byte header plus both bitmaps, 40 + (72 + 4) * 24 = 1864 for size
    // 24. The data starts at 22, after the 6-byte file header and one 16-byte entry.
    put16(1), put16(24), put32(40 + (colourRow + maskRow) * size), put32(6 + 16);
    // The bitmap header gives twice the height because the colour rows and the mask rows are
    // counted together.
    put32(40), put32(size), put32(size * 2), put16(1), put16(24);
    for (int i = 0; i < 6; ++i) put32(0);
    // Bitmap rows run from the bottom up, which makes no difference here since all rows are alike.
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) bytes.insert(bytes.end(), {colour.b, colour.g, colour.r});
        bytes.insert(bytes.end(), colourRow - size * 3, 0);
    }
    for (int y = 0; y < size; ++y) {
        std::vector<BYTE> row(maskRow, 0);
        // A set mask bit means see-through, and the highest bit is the leftmost pixel. For size 24
        // the first one is x = 12, bit 0x08 of byte 1.
        for (int x = size / 2; x < size; ++x) row[x / 8] |= BYTE(0x80 >> (x % 8));
        bytes.insert(bytes.end(), row.begin(), row.end());
    }
    return bytes;
}

TEST_F(IndicatorWindow, AFlagFileWithoutAlphaShowsThroughItsMask) {
    wchar_t folder[MAX_PATH];
    ASSERT_TRUE(GetTempPathW(MAX_PATH, folder));
    // The process id keeps test runs going on at the same time from sharing one file.
    const std::wstring file = std::wstring(folder) + L"orvane-mask-only-" +
                              std::to_wstring(GetCurrentProcessId()) + L".ico";
    const std::vector<BYTE> bytes = MaskOnlyIco(24, kBlue);
    {
        // The block closes the handle before LoadImageW opens the file. It was opened with share
        // mode 0, so loading would fail while it is still held.
        UniqueFile out(CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        DWORD written = 0;
        ASSERT_TRUE(out && WriteFile(out.get(), bytes.data(), DWORD(bytes.size()), &written, nullptr));
    }
    // Loaded the way the flag files are.
    UniqueHicon icon(static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, 24, 24, LR_LOADFROMFILE)));
    // Deleted before the icon is checked, so a failed load leaves no file behind either.
    DeleteFileW(file.c_str());
    ASSERT_TRUE(icon);
    ShowAt(kWhere);
    ASSERT_TRUE(wnd.PaintIcon(icon.get(), 255));
    EXPECT_TRUE(ScreenShows([&](int x, int y) { return x < 12 ? kBlue : below.At(x, y); }));
    // Opacity must also scale pixels whose alpha comes from the mask: the left half blends at 128
    // and the right half stays clear.
    ASSERT_TRUE(wnd.PaintIcon(icon.get(), 128));
    EXPECT_TRUE(ScreenShows([&](int x, int y) { return x < 12 ? Over(below.At(x, y), kBlue, 128) : below.At(x, y); }, 4));
}

TEST_F(IndicatorWindow, AWindowThatIsGoneIsNotPainted) {
    UniqueHicon icon(SolidIcon(24, kRed));
    DestroyWindow(wnd.Hwnd());
    // The object has to forget its handle when the window is destroyed, and PaintIcon then reports
    // failure.
    EXPECT_EQ(wnd.Hwnd(), nullptr);
    EXPECT_FALSE(wnd.PaintIcon(icon.get(), 255));
}

}  // namespace
