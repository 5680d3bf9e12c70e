// Which windows go to UI Automation first, and when one route's answer leaves the next worth
// asking.
#include <gtest/gtest.h>

#include <string_view>

#include "tracking/caret_answer.h"
#include "tracking/uia_windows.h"

namespace {

// Runs two tables row by row: window class names through ServesCaretOnlyThroughUia, and answer
// reasons through MayAskNextRoute. Both functions take plain values, so no window or fixture is
// needed. The checks are non-fatal, so a failing row is reported and the rows after it still run.
struct ClassCase {
    std::wstring_view className;
    bool uiaOnly;
};

TEST(UiaWindowsTest, KnowsTheClassesThatServeTheirCaretOnlyThroughUiAutomation) {
    // The Qt rows vary the digits between "Qt" and "QWindow": one, four and three of them all
    // match, while "Qt5152" has digits but no "QWindow" after them.
    const ClassCase cases[] = {
        {L"CASCADIA_HOSTING_WINDOW_CLASS", true},
        {L"Windows.UI.Input.InputSite.WindowClass", true},
        {L"Windows.UI.Composition.DesktopWindowContentBridge", true},
        {L"Microsoft.UI.Content.DesktopChildSiteBridge", true},
        {L"Windows.UI.Core.CoreWindow", true},
        {L"Qt5QWindowIcon", true},
        {L"Qt5152QWindowIcon", true},
        {L"Qt662QWindowToolSaveBits", true},
        {L"QWindowIcon", false},  // not a Qt prefix
        {L"Qt5152", false},
        {L"QtTrayIconMessageWindowClass", false},
        {L"Notepad", false},
        {L"Chrome_WidgetWin_1", false},
        {L"ConsoleWindowClass", false},
        {L"cascadia_hosting_window_class", false},  // class names compare exactly, as registered
        {L"", false},
    };
    // The failure text narrows each wide character to a char, which keeps the names readable
    // because the table holds only ASCII.
    for (const ClassCase& c : cases)
        EXPECT_EQ(ServesCaretOnlyThroughUia(c.className), c.uiaOnly)
            << std::string(c.className.begin(), c.className.end());
}

TEST(CaretAnswerTest, OnlyAQuickAnswerWithoutACaretLeavesTheNextRouteWorthAsking) {
    // A timeout, a hang or a refusal ends the search just as a found caret does.
    const struct {
        CaretAnswerWhy why;
        bool askNext;
    } cases[] = {
        {CaretAnswerWhy::NoObject, true},   {CaretAnswerWhy::NoCaret, true},
        {CaretAnswerWhy::NoHeight, true},   {CaretAnswerWhy::Found, false},
        {CaretAnswerWhy::TimedOut, false},  {CaretAnswerWhy::Hung, false},
        {CaretAnswerWhy::Refused, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MayAskNextRoute(c.why), c.askNext) << DescribeCaretAnswer(c.why);
}

}  // namespace
