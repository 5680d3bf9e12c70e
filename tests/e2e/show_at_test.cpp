// Where the real program shows its indicator: beside the text cursor only (the default), by the
// mouse pointer while no text cursor is found, or by the pointer always. The pointer is moved
// through the X server; Wine 8 raises no event for that, so the fixture editor raises the one
// Windows raises on every move, after the move. The indicator follows those events and nothing
// else: no timer looks at the pointer.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/show_scenario.h"
#include "tests/fixtures/fixture_protocol.h"

namespace e2e {
namespace {

// The pointer over the screen's 1024 x 768 (the desktop of tools/e2e-desktop at 96 DPI); the
// fixture editors stand clear of these places unless a case says otherwise.
constexpr POINT kStartPointer{120, 140};

class ShowAtTest : public ShowScenario {
protected:
    // The pointer at its start place, the fixture editor in front (`editor`, without a caret) and
    // the program started showing its indicator at `showAt`.
    void StartWithEditor(const wchar_t* showAt, HWND* editor) {
        ASSERT_TRUE(MovePointer(kStartPointer));
        *editor = StartCaretWindow(300, 200, 0);
        ASSERT_TRUE(*editor);
        ASSERT_NO_FATAL_FAILURE(StartProgram({{L"m_nShowAt", showAt}}));
    }

    // Moves the pointer, raises its event and expects the indicator beside it.
    void ExpectFollowed(HWND fixture, POINT to) {
        SCOPED_TRACE(testing::Message() << "pointer to " << Describe(to));
        ASSERT_TRUE(MovePointerAndTell(fixture, to));
        std::string why;
        EXPECT_TRUE(ShownBesidePointer(fixture, &why)) << why;
    }
};

TEST_F(ShowAtTest, ByThePointerItStandsBesideThePointersPictureAndFollowsItToEveryEdge) {
    HWND fixture = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithEditor(L"2", &fixture));
    // From the start, without a move: the pointer is read as the program starts.
    std::string why;
    EXPECT_TRUE(ShownBesidePointer(fixture, &why)) << "at the start: " << why;

    // A caret in the window in front changes nothing.
    ShowCaret(fixture, 40, 10);
    EXPECT_TRUE(StaysPut()) << Where();
    EXPECT_TRUE(BesidePointer(PointerNow(), &why)) << "after a caret showed: " << why;

    const RECT work = WorkAreaAt(kStartPointer);
    const LONG right = GetSystemMetrics(SM_CXSCREEN) - 1, bottom = GetSystemMetrics(SM_CYSCREEN) - 1;
    const POINT places[] = {
        {150, 450},                             // clear of everything
        {500, 300},                             // over the fixture editor, its own picture
        {0, 0},          {right, 0},            // the corners, where the indicator goes
        {0, bottom},     {right, bottom},       // to the other side of the picture
        {right, 300},    {0, 300},              // the left and right edges
        {500, 0},        {500, work.bottom - 1},  // the top edge, the work area's bottom
        {700, bottom},                          // the screen's bottom, over the taskbar
        {300, 500},                             // and back into the middle
    };
    for (const POINT& to : places) ExpectFollowed(fixture, to);
    // The caret goes and comes again: still by the pointer.
    SendMessageW(fixture, fixture::kCaretDestroy, 0, 0);
    ShowCaret(fixture, 80, 10);
    EXPECT_TRUE(StaysPut()) << Where();
    EXPECT_TRUE(BesidePointer(PointerNow(), &why)) << why;
}

// Each of the six places around a caret, around the pointer's picture instead: right or left
// of it, and centred on it, above it or below it. The pointer stands clear of the screen's edges.
TEST_F(ShowAtTest, ByThePointerEachPositionPutsItAtItsPlaceAroundThePicture) {
    enum Horizontal { kRight, kLeft };
    enum Vertical { kCentred, kAbove, kBelow };
    struct PositionCase {
        int position;
        Horizontal horizontal;
        Vertical vertical;
    };
    constexpr PositionCase kPositions[] = {{0, kRight, kCentred}, {1, kRight, kAbove}, {2, kRight, kBelow},
                                           {3, kLeft, kCentred},  {4, kLeft, kAbove},  {5, kLeft, kBelow}};
    ASSERT_TRUE(MovePointer({400, 450}));
    for (const PositionCase& c : kPositions) {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        HWND fixture = StartCaretWindow(300, 200, 0);
        ASSERT_TRUE(fixture);
        ASSERT_NO_FATAL_FAILURE(StartProgram({{L"m_nShowAt", L"2"}, {L"m_eIconPosition", std::to_wstring(c.position)}}));
        const RECT box = PointerNow().box;
        // Centred as beside a caret: the odd pixel of an uneven difference below the indicator.
        const LONG centredTop = box.top - (kIndicatorSide - (box.bottom - box.top)) / 2;
        const POINT expected{c.horizontal == kRight ? box.right : box.left - kIndicatorSide,
                             c.vertical == kCentred ? centredTop
                             : c.vertical == kAbove ? box.top - kIndicatorSide
                                                    : box.bottom};
        EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, expected); }))
            << Where() << ", expected " << Describe(expected) << " beside the box " << Describe(box);
        m_fixtures[0]->Terminate();
        m_fixtures[0].reset();
        ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kQuit, 0));
        EXPECT_EQ(m_program->WaitForExit(kDeadlineMs), 0u);
        m_program.reset();
    }
}

// The box is the picture's own: its hot spot on the pointer, its size (a monochrome picture's
// bitmap holds two masks, one above the other), at least the system's pointer size (32 by 32 at
// 96 DPI). The fixture in front sets the picture, which the system then reports.
TEST_F(ShowAtTest, ByThePointerTheBoxIsThatOfThePictureShown) {
    struct PictureCase {
        const char* what;
        POINT hotSpot;
        int width, height;
        bool colour;
        RECT box;  // around the pointer at 0, 0
    };
    const PictureCase kPictures[] = {
        {"monochrome, larger", {20, 10}, 48, 40, false, {-20, -10, 28, 30}},
        {"colour, larger", {30, 40}, 64, 48, true, {-30, -40, 34, 8}},
        {"colour, smaller than the system's size", {8, 8}, 16, 16, true, {-8, -8, 24, 24}},
        {"monochrome, its hot spot at the bottom right", {47, 47}, 48, 48, false, {-47, -47, 1, 1}},
    };
    HWND fixture = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithEditor(L"2", &fixture));
    POINT to{450, 300};  // over the fixture, whose picture shows there
    for (const PictureCase& c : kPictures) {
        SCOPED_TRACE(c.what);
        const auto picture = reinterpret_cast<HCURSOR>(
            SendMessageW(fixture, fixture::kCaretPointerPicture, MAKEWPARAM(c.hotSpot.x, c.hotSpot.y),
                         fixture::PointerPictureLParam(c.width, c.height, c.colour)));
        ASSERT_TRUE(picture);
        ICONINFO info{};
        if (!GetIconInfo(picture, &info)) {
            // Windows shares a pointer's picture with every process; Wine 8 keeps its bitmaps in
            // the process that made it (GetIconInfo fails with error 1402 elsewhere), so the
            // program sees, as this test does, the system's size with the hot spot at its corner.
            GTEST_SKIP() << "another process's pointer picture cannot be read here (error " << GetLastError() << ")";
        }
        DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
        to.x += 10;
        ASSERT_TRUE(MovePointer(to));
        ASSERT_TRUE(WaitUntil([&] { return PointerNow().cursor == picture; })) << "the system reports another picture";
        const RECT expected{to.x + c.box.left, to.y + c.box.top, to.x + c.box.right, to.y + c.box.bottom};
        const RECT box = PointerNow().box;
        EXPECT_TRUE(EqualRect(&box, &expected)) << "the test reads the box " << Describe(box);
        ASSERT_EQ(SendMessageW(fixture, fixture::kCaretPointerMoved, 0, 0), 1);
        EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {expected.right, expected.bottom}); }))
            << Where() << ", expected beside " << Describe(expected);
    }
}

TEST_F(ShowAtTest, ByThePointerItStaysWhereItIsUntilTheMovesEventComes) {
    HWND fixture = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithEditor(L"2", &fixture));
    std::string why;
    ASSERT_TRUE(ShownBesidePointer(fixture, &why)) << why;
    const POINT before = TopLeft(m_indicator);

    // Moved without the event: several ticks go by and the indicator stays (it follows events,
    // it does not poll the pointer).
    ASSERT_TRUE(MovePointer({600, 500}));
    EXPECT_TRUE(StaysPut()) << Where() << ", was at " << Describe(before);
    EXPECT_TRUE(IsShownAt(m_indicator, before)) << Where();
    // The event brings it to the pointer at once.
    ASSERT_EQ(SendMessageW(fixture, fixture::kCaretPointerMoved, 0, 0), 1);
    EXPECT_TRUE(ShownBesidePointer(fixture, &why)) << why;
}

TEST_F(ShowAtTest, ByTheCaretElseThePointerItGoesToThePointerWhenNoCaretIsFoundAndBack) {
    HWND first = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithEditor(L"1", &first));
    std::string why;
    // No caret anywhere at the start: by the pointer.
    EXPECT_TRUE(ShownBesidePointer(first, &why)) << "at the start: " << why;

    // A caret shows: beside it, and the pointer's moves leave it there.
    RECT caret = ShowCaret(first, 40, 10);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); })) << Where();
    ASSERT_TRUE(MovePointerAndTell(first, {150, 450}));
    EXPECT_TRUE(StaysPut()) << Where();
    EXPECT_TRUE(IsShownAt(m_indicator, {caret.right, caret.bottom})) << Where();

    // The caret is destroyed: to the pointer, and it follows the pointer.
    SendMessageW(first, fixture::kCaretDestroy, 0, 0);
    EXPECT_TRUE(ShownBesidePointer(first, &why)) << "after the caret went: " << why;
    ASSERT_NO_FATAL_FAILURE(ExpectFollowed(first, {200, 600}));

    // The caret is back: beside it again.
    caret = ShowCaret(first, 90, 20);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); })) << Where();

    // A window without a caret comes to the front: to the pointer, and it follows.
    HWND second = StartCaretWindow(500, 450, 1);
    ASSERT_TRUE(second);
    EXPECT_TRUE(ShownBesidePointer(second, &why)) << "with a window without a caret in front: " << why;
    ASSERT_NO_FATAL_FAILURE(ExpectFollowed(second, {150, 300}));

    // Back to the window with the caret, which reports it again: beside it.
    ASSERT_TRUE(BringToFront(first));
    caret = ShowCaret(first, 60, 20);
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, {caret.right, caret.bottom}); })) << Where();
}

TEST_F(ShowAtTest, ByTheCaretItNeverGoesToThePointer) {
    HWND fixture = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithEditor(L"0", &fixture));
    // No caret: hidden (once the start-up is over), whatever the pointer does.
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); })) << Where();
    EXPECT_TRUE(StaysHidden()) << Where();
    ASSERT_TRUE(MovePointerAndTell(fixture, {150, 450}));
    EXPECT_TRUE(StaysHidden()) << Where();

    const RECT caret = ShowCaret(fixture, 40, 10);
    const POINT beside{caret.right, caret.bottom};
    EXPECT_TRUE(WaitUntil([&] { return IsShownAt(m_indicator, beside); })) << Where();
    ASSERT_TRUE(MovePointerAndTell(fixture, {600, 550}));
    EXPECT_TRUE(StaysPut()) << Where();
    EXPECT_TRUE(IsShownAt(m_indicator, beside)) << Where();

    SendMessageW(fixture, fixture::kCaretDestroy, 0, 0);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); })) << Where();
    ASSERT_TRUE(MovePointerAndTell(fixture, {150, 300}));
    EXPECT_TRUE(StaysHidden()) << Where();
}

TEST_F(ShowAtTest, ByThePointerItStaysAwayOverAProgramThatFillsItsMonitor) {
    HWND fixture = nullptr;
    ASSERT_NO_FATAL_FAILURE(StartWithEditor(L"2", &fixture));
    std::string why;
    ASSERT_TRUE(ShownBesidePointer(fixture, &why)) << why;

    ASSERT_EQ(SendMessageW(fixture, fixture::kCaretFullScreen, 1, 0), 1);
    EXPECT_TRUE(WaitUntil([&] { return !IsShown(m_indicator); })) << "still shown over the full screen: " << Where();
    ASSERT_TRUE(MovePointerAndTell(fixture, {500, 400}));
    EXPECT_TRUE(StaysHidden()) << Where();

    // Back in its frame: by the pointer again.
    ASSERT_EQ(SendMessageW(fixture, fixture::kCaretFullScreen, 0, 0), 1);
    EXPECT_TRUE(ShownBesidePointer(fixture, &why)) << "after the full screen: " << why;
    ASSERT_NO_FATAL_FAILURE(ExpectFollowed(fixture, {150, 450}));
}

}  // namespace
}  // namespace e2e
