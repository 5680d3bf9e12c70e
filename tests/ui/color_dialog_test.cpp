// The colour dialog wrapper: bound to the system dialog while it runs, confirmed colours and the
// custom colour table, and the allocation failure that must show nothing.
#include "framework/color_dialog.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/framework/failing_nothrow_new.h"
#include "ui/color_choice.h"

namespace {

constexpr DWORD kFlags = CC_RGBINIT | CC_FULLOPEN | CC_ENABLEHOOK;

// What the test does inside the dialog's own modal loop, from a thread timer that keeps firing
// until the dialog is up and bound.
struct InsideDialog {
    CColorDialog* dialog = nullptr;
    HWND seen = nullptr;
    WPARAM press = IDOK;
    bool done = false;
};
InsideDialog g_inside;

void CALLBACK PressWhenBound(HWND, UINT, UINT_PTR, DWORD) {
    if (g_inside.done || !g_inside.dialog) return;
    HWND hwnd = g_inside.dialog->Hwnd();
    if (!hwnd || !IsWindowVisible(hwnd)) return;
    g_inside.seen = hwnd;
    g_inside.done = true;
    PostMessageW(hwnd, WM_COMMAND, g_inside.press, 0);
}

class ColorDialogTest : public ::testing::Test {
protected:
    INT_PTR Run(CColorDialog& dialog, WPARAM press) {
        g_inside = {&dialog, nullptr, press, false};
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, PressWhenBound);
        const INT_PTR result = dialog.DoModal(nullptr);
        KillTimer(nullptr, timer);
        g_inside.dialog = nullptr;
        return result;
    }
    std::array<COLORREF, 16> custom{};
};

TEST_F(ColorDialogTest, IsBoundWhileItRunsAndReportsTheConfirmedColour) {
    custom.fill(0x00FFFFFF);
    CColorDialog dialog(RGB(10, 20, 30), kFlags, custom.data());
    EXPECT_EQ(dialog.m_cc.lStructSize, sizeof(CHOOSECOLORW));
    EXPECT_EQ(dialog.m_cc.Flags, kFlags);
    EXPECT_EQ(dialog.m_cc.lCustData, 0);
    EXPECT_EQ(dialog.m_cc.lpTemplateName, nullptr);

    ASSERT_EQ(Run(dialog, IDOK), IDOK);
    EXPECT_NE(g_inside.seen, nullptr);
    EXPECT_FALSE(IsWindow(g_inside.seen));
    EXPECT_EQ(dialog.Hwnd(), nullptr);
    // CC_RGBINIT preselects the initial colour, and OK confirms it.
    EXPECT_EQ(dialog.GetColor(), RGB(10, 20, 30));
}

TEST_F(ColorDialogTest, CancelReportsCancel) {
    custom.fill(0x00FFFFFF);
    CColorDialog dialog(RGB(10, 20, 30), kFlags, custom.data());
    EXPECT_EQ(Run(dialog, IDCANCEL), IDCANCEL);
    EXPECT_TRUE(g_inside.done);
}

TEST_F(ColorDialogTest, WithoutMemoryForTheBindingNothingIsShownAndTheErrorSaysSo) {
    custom.fill(0x00FFFFFF);
    CColorDialog dialog(RGB(10, 20, 30), kFlags, custom.data());
    g_inside = {&dialog, nullptr, IDOK, false};
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, PressWhenBound);
    INT_PTR result;
    DWORD error;
    {
        FailingNothrowNew failing;
        SetLastError(0);
        result = dialog.DoModal(nullptr);
        error = GetLastError();
    }
    KillTimer(nullptr, timer);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(error, static_cast<DWORD>(ERROR_OUTOFMEMORY));
    EXPECT_FALSE(g_inside.done);
    EXPECT_EQ(dialog.Hwnd(), nullptr);
}

TEST(CustomColours, OneTableOfSixteenWhitesForTheWholeProcess) {
    COLORREF* table = CustomColours();
    ASSERT_EQ(table, CustomColours());
    for (int i = 0; i < 16; ++i) EXPECT_EQ(table[i], 0x00FFFFFFu) << i;
}

}  // namespace
