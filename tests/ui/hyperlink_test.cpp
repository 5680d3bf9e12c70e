// The link control over a real static inside a real dialog: what it keeps of the static, what it
// shows, and when the shell is asked to open its target.
#include "framework/hyperlink.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "framework/unique_handle.h"
#include "tests/framework/dialog_template.h"

namespace {

constexpr int kLinkId = 100;
// Differs from the targets used below, so a control that replaced its text with the target would
// be noticed.
constexpr wchar_t kLabel[] = L"Label text";
// No program is registered for this scheme, so the shell cannot open it.
constexpr wchar_t kUnopenable[] = L"nosuchscheme-orvane:x";

// Global because the dialog procedure has no way to the fixture; SetUp sets it back to zero.
int g_okCommands = 0;

// The dialog manager turns an Enter that the focused control does not claim into an IDOK command,
// even in a dialog without a default button, so this count shows whether the key went past the
// link. FALSE for the other messages leaves them to the default handling.
INT_PTR CALLBACK ParentProc(HWND, UINT uMsg, WPARAM wParam, LPARAM) {
    if (uMsg == WM_COMMAND && LOWORD(wParam) == IDOK) ++g_okCommands;
    return uMsg == WM_INITDIALOG;
}

// A program beside this test that ends at once: a target the shell can open without leaving
// anything behind.
std::wstring OpenableTarget() {
    wchar_t path[MAX_PATH]{};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring target = path;
    // Keeps the last backslash: in C:\t\a.exe it is at index 4, so five characters stay and the
    // program's name is appended to C:\t\. Without a backslash find_last_of gives npos, npos + 1
    // wraps to 0, and the bare name is left.
    target.resize(target.find_last_of(L'\\') + 1);
    return target + L"ui_exit_at_once.exe";
}

// Builds a visible dialog with one static for each test. The link is left unattached, so that a
// test can choose the target first or use a link of its own.
class HyperLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        INITCOMMONCONTROLSEX icc{sizeof(icc), ICC_WIN95_CLASSES};
        // Registers the common control classes, the tooltip's among them, before a link can need
        // one.
        InitCommonControlsEx(&icc);
        g_okCommands = 0;
        parent = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), dialogTemplate.get(), nullptr,
                                            ParentProc, 0);
        ASSERT_NE(parent, nullptr);
        SetWindowPos(parent, HWND_TOP, 100, 100, 400, 120, SWP_SHOWWINDOW);
        // Left-aligned, as the dialog's link statics are; wider than its text.
        hwndStatic = CreateWindowExW(0, L"Static", kLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 10, 10, 360, 24,
                                     parent, reinterpret_cast<HMENU>(kLinkId), GetModuleHandleW(nullptr),
                                     nullptr);
        ASSERT_NE(hwndStatic, nullptr);
        // Not underlined, and set before a link is attached, so an underline seen later is the
        // link's doing. The negative height asks for a character height of 13 pixels.
        font.reset(CreateFontW(-13, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                               L"Tahoma"));
        SendMessageW(hwndStatic, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    void TearDown() override {
        // The static goes with its parent. The check matters because googletest runs TearDown even
        // when an assertion in SetUp failed before the dialog existed.
        if (parent) DestroyWindow(parent);
    }

    void Attach(const std::wstring& target) {
        link.SetHyperLink(target);
        ASSERT_TRUE(link.SubclassWindow(hwndStatic));
    }
    // Both points are in the static's client coordinates and inside its 360 by 24 pixels. The text
    // is left-aligned and short, so x 3 falls on it while x 350 is in the empty part to its right.
    POINT OnLabel() const { return {3, 6}; }
    POINT BesideLabel() const { return {350, 6}; }

    DialogTemplate dialogTemplate{WS_POPUP | WS_VISIBLE};
    HWND parent = nullptr;
    HWND hwndStatic = nullptr;
    UniqueHfont font;
    CHyperLink link;
};

TEST_F(HyperLinkTest, KeepsTheStaticsTextAndFontUnderlinedAndTakesClicks) {
    Attach(L"https://example.org/");
    wchar_t text[64]{};
    GetWindowTextW(hwndStatic, text, 64);
    EXPECT_STREQ(text, kLabel);
    const LONG_PTR style = GetWindowLongPtrW(hwndStatic, GWL_STYLE);
    // The static was created without this style, so the bit comes from attaching the link. A plain
    // static reports itself transparent to the mouse, and clicks would go to the window beneath.
    EXPECT_TRUE(style & SS_NOTIFY);
    EXPECT_FALSE(style & WS_TABSTOP);  // the template's tab order stays

    LOGFONTW shown{};
    // Asks the window, not the fixture: the font given was created without an underline, so the
    // control must answer with a changed copy that keeps the height and face.
    const auto hFont = reinterpret_cast<HFONT>(SendMessageW(hwndStatic, WM_GETFONT, 0, 0));
    ASSERT_NE(hFont, nullptr);
    ASSERT_TRUE(GetObjectW(hFont, sizeof(shown), &shown));
    EXPECT_TRUE(shown.lfUnderline);
    EXPECT_EQ(shown.lfHeight, -13);
    EXPECT_STREQ(shown.lfFaceName, L"Tahoma");

    // A font given later is taken over the same way.
    UniqueHfont bigger(CreateFontW(-20, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                                   L"Tahoma"));
    SendMessageW(hwndStatic, WM_SETFONT, reinterpret_cast<WPARAM>(bigger.get()), FALSE);
    // Reads the font again, since the new height and weight must come from the second font and not
    // from a copy kept from the first.
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwndStatic, WM_GETFONT, 0, 0)), sizeof(shown),
                           &shown));
    EXPECT_TRUE(shown.lfUnderline);
    EXPECT_EQ(shown.lfHeight, -20);
    EXPECT_EQ(shown.lfWeight, FW_BOLD);
}

TEST_F(HyperLinkTest, TooltipNamesTheTargetAndFollowsIt) {
    Attach(L"https://example.org/first");
    ASSERT_NE(link.ToolTip(), nullptr);
    // Reads back the tooltip's first tool. The tooltip copies its text into the buffer supplied
    // here, and the check of the owner shows that the tool belongs to the static.
    auto tipText = [&] {
        wchar_t buffer[256]{};
        TTTOOLINFOW ti{};
        // The structure's size without its last, later added member, which older common controls
        // accept as well as newer ones.
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.lpszText = buffer;
        if (!SendMessageW(link.ToolTip(), TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&ti))) return std::wstring(L"<none>");
        EXPECT_EQ(ti.hwnd, hwndStatic);
        return std::wstring(buffer);
    };
    EXPECT_EQ(SendMessageW(link.ToolTip(), TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(tipText(), L"https://example.org/first");
    // Set while the link is attached, so the existing tooltip has to take over the new text.
    link.SetHyperLink(L"mailto:someone@example.org");
    EXPECT_EQ(tipText(), L"mailto:someone@example.org");

    // The tooltip goes with the control.
    const HWND tip = link.ToolTip();
    // Only the static is destroyed, with the dialog still there, so the tooltip cannot have
    // vanished merely because its parent dialog did.
    DestroyWindow(hwndStatic);
    EXPECT_FALSE(IsWindow(tip));
    EXPECT_EQ(link.Hwnd(), nullptr);
}

TEST_F(HyperLinkTest, PointerIsAHandOverTheLabelOnly) {
    Attach(L"https://example.org/");
    // System cursors are shared: loading one again gives the same handle, so it can be compared
    // with GetCursor below and needs no release.
    const HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
    struct Case {
        POINT at;
        bool hand;
    };
    for (const Case& c : {Case{OnLabel(), true}, Case{BesideLabel(), false}}) {
        // Clears the hand left by the first case, which would otherwise still be the current
        // cursor in the second.
        SetCursor(nullptr);
        POINT screen = c.at;
        ClientToScreen(hwndStatic, &screen);
        // WM_SETCURSOR carries no coordinates, so the real pointer has to be at the point under
        // test.
        ASSERT_TRUE(SetCursorPos(screen.x, screen.y));
        const LRESULT handled =
            SendMessageW(hwndStatic, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwndStatic), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(handled != 0, c.hand) << "at x " << c.at.x;
        EXPECT_EQ(GetCursor() == hand, c.hand) << "at x " << c.at.x;
    }
}

// Each row sends one input to a newly made static and link, then reads whether the link counts as
// visited.
TEST_F(HyperLinkTest, OpensItsTargetOnAClickOnTheLabelEnterOrSpaceAndIsVisitedOnlyWhenItOpened) {
    enum class Input { Click, ClickBeside, Enter, Space, OtherKey };
    struct Case {
        const char* name;
        Input input;
        bool openable;
        bool visited;
    };
    // The click beside the label and the other key have an openable target on purpose: a result of
    // false then means the input was ignored, not that the shell failed.
    const Case cases[] = {
        {"click, openable", Input::Click, true, true},
        {"click, unopenable", Input::Click, false, false},
        {"click beside the label", Input::ClickBeside, true, false},
        {"Enter, openable", Input::Enter, true, true},
        {"Enter, unopenable", Input::Enter, false, false},
        {"Space, openable", Input::Space, true, true},
        {"another key", Input::OtherKey, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Run by hand so that each row gets a new dialog and static. The first pass removes what
        // googletest's own SetUp made, and its final TearDown removes the last row's windows.
        TearDown();
        SetUp();
        CHyperLink fresh;
        fresh.SetHyperLink(c.openable ? OpenableTarget() : kUnopenable);
        ASSERT_TRUE(fresh.SubclassWindow(hwndStatic));
        // A whole click, press and release, at one point. Its position travels in the messages, so
        // the real pointer need not move.
        auto mouse = [&](POINT pt) {
            SendMessageW(hwndStatic, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
            SendMessageW(hwndStatic, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
        };
        switch (c.input) {
        case Input::Click: mouse(OnLabel()); break;
        case Input::ClickBeside: mouse(BesideLabel()); break;
        // Goes straight to the control without passing the dialog manager; the route through the
        // manager has a test of its own below.
        case Input::Enter: SendMessageW(hwndStatic, WM_CHAR, VK_RETURN, 0); break;
        case Input::Space: SendMessageW(hwndStatic, WM_CHAR, VK_SPACE, 0); break;
        case Input::OtherKey: SendMessageW(hwndStatic, WM_CHAR, L'a', 0); break;
        }
        // SendMessageW returns only after the control has handled the input, so nothing has to be
        // waited for.
        EXPECT_EQ(fresh.IsVisited(), c.visited);
    }
}

TEST_F(HyperLinkTest, EnterOnTheFocusedLinkInADialogOpensItInsteadOfPressingTheDefaultButton) {
    Attach(OpenableTarget());
    SetForegroundWindow(parent);
    SetFocus(hwndStatic);
    // The dialog manager asks the control the key is meant for, so the test means nothing unless
    // the link really has the focus.
    ASSERT_EQ(GetFocus(), hwndStatic);
    // As the message loop sees the key: the dialog manager decides where it goes.
    MSG key{hwndStatic, WM_KEYDOWN, VK_RETURN, 0x001C0001, GetTickCount(), {}};
    // True only says the dialog manager processed the key, which it does whether the link claims
    // Enter or the dialog gets IDOK. The two checks at the end tell these apart.
    EXPECT_TRUE(IsDialogMessageW(parent, &key));
    MSG msg;
    // Translating the key press posts a character message, so the queue is emptied the way a
    // dialog's message loop would do it before the result is read.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        if (!IsDialogMessageW(parent, &msg)) DispatchMessageW(&msg);
    EXPECT_TRUE(link.IsVisited());
    // Opening the target is not enough: the same key must not also reach the dialog as its OK
    // command.
    EXPECT_EQ(g_okCommands, 0);
}

}  // namespace
