// The column of layout looks on a test dialog that holds its controls: the list of layouts with a
// picture of each look, the label and the common look of the selected layout, and a label that is
// not valid, refused with the message.
#include "ui/layout_looks_panel.h"

#include <commctrl.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "framework/dialog.h"
#include "res/resource.h"
#include "tests/framework/dialog_template.h"
#include "tests/support/icon_picture.h"

using testing_support::ReadIcon;

namespace {

// The first two share the low word 0x0409, so they are two layouts of one language and differ in
// the high word alone. Looks kept by language instead of by whole layout would mix them up.
constexpr LayoutId kUs = 0x04090409, kDvorak = 0xF0020409, kRussian = 0x04190419, kBelarusian = 0x04230423;
constexpr COLORREF kRed = RGB(220, 0, 0), kBlue = RGB(0, 0, 220);
constexpr wchar_t kMessage[] = L"1 to 3 letters or digits";

// Hosts the panel as the settings dialog does: the column's controls, the routing.
class PanelHost : public CDialog {
public:
    // The callback is set before Create because WM_INITDIALOG arrives inside Create, and the panel
    // is built there from m_setup. By then the body of this constructor is running, so the call
    // reaches this class's HandleMessage.
    explicit PanelHost(CLayoutLooksPanel::Setup setup) : m_setup(std::move(setup)) {
        m_setup.shownLookChanged = [this] { ++changes; };
        Create(m_template.get(), nullptr, 0);
    }
    // The window goes while the panel and the other members still exist, since they are destroyed
    // only after this body. Messages sent during the destruction can therefore still be routed.
    ~PanelHost() override {
        if (m_hWnd) DestroyWindow(m_hWnd);
    }

    HWND Item(int id) const { return GetDlgItem(m_hWnd, id); }
    std::wstring Label() const {
        wchar_t text[16] = {};
        GetWindowTextW(Item(IDC_LAYOUT_LABEL), text, 16);
        return text;
    }
    // On a single-line edit control, setting the text sends EN_CHANGE to the parent as typing
    // does, so the panel hears of it before this returns.
    void Type(const wchar_t* text) const { SetWindowTextW(Item(IDC_LAYOUT_LABEL), text); }
    // The list notifies its parent while it handles the message, so the panel's direct reaction is
    // over on return. LVS_SINGLESEL takes the selection from the previous row.
    void Select(int index) const {
        LVITEMW state{};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(Item(IDC_LAYOUT_LIST), LVM_SETITEMSTATE, index, reinterpret_cast<LPARAM>(&state));
    }
    int Selected() const {
        return static_cast<int>(SendMessageW(Item(IDC_LAYOUT_LIST), LVM_GETNEXTITEM, -1, LVNI_SELECTED));
    }
    // The picture the list shows beside item `index`.
    testing_support::Picture Picture(int index) const {
        // The row number also serves as the image number, so this holds only while the panel keeps
        // its pictures in the order of the rows.
        const auto images = reinterpret_cast<HIMAGELIST>(SendMessageW(Item(IDC_LAYOUT_LIST), LVM_GETIMAGELIST, LVSIL_SMALL, 0));
        // ImageList_GetIcon makes a new icon that the caller owns, hence the DestroyIcon once its
        // pixels are read.
        HICON icon = ImageList_GetIcon(images, index, ILD_NORMAL);
        testing_support::Picture picture = ReadIcon(icon);
        DestroyIcon(icon);
        return picture;
    }

    std::unique_ptr<CLayoutLooksPanel> panel;
    int changes = 0;

protected:
    std::optional<LRESULT> HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        switch (uMsg) {
        case WM_INITDIALOG:
            CreateControls();
            // The controls must exist by now. `panel` stays null until the constructor has
            // returned, so notifications the controls send while it runs are dropped by the null
            // checks below.
            panel = std::make_unique<CLayoutLooksPanel>(m_hWnd, m_setup);
            return TRUE;
        case WM_COMMAND: return panel ? panel->OnCommand(wParam) : std::nullopt;
        case WM_NOTIFY: return panel ? panel->OnNotify(lParam) : std::nullopt;
        }
        return std::nullopt;
    }

private:
    void CreateControls() {
        INITCOMMONCONTROLSEX classes{sizeof(classes), ICC_LISTVIEW_CLASSES};
        InitCommonControlsEx(&classes);
        // `y` also picks the height: the list at 0 gets 100 pixels, the controls further down 20.
        // For a child window the menu argument carries the control's id.
        const auto child = [this](const wchar_t* cls, int id, DWORD style, int y) {
            CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, 0, y, 200, y ? 20 : 100, m_hWnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
        };
        child(WC_LISTVIEWW, IDC_LAYOUT_LIST, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER, 0);
        child(L"EDIT", IDC_LAYOUT_LABEL, ES_AUTOHSCROLL, 110);
        child(L"BUTTON", IDC_LAYOUT_TEXT_COLOR, BS_PUSHBUTTON, 140);
        child(L"BUTTON", IDC_LAYOUT_BK_COLOR, BS_PUSHBUTTON, 170);
        child(L"BUTTON", IDC_LAYOUT_COMMON_LOOK, BS_PUSHBUTTON, 200);
    }

    DialogTemplate m_template{WS_POPUP | WS_CAPTION | WS_VISIBLE};
    CLayoutLooksPanel::Setup m_setup;
};

// Dvorak has a label and text colour of its own but no background. English and Russian have no
// look and fall back to their acronym and the common colours. Belarusian has a look but is not
// listed, which shows whether edits keep the looks of layouts not on display.
CLayoutLooksPanel::Setup ThreeLayouts() {
    CLayoutLooksPanel::Setup setup;
    setup.layouts = {{kUs, L"English", L"EN"}, {kDvorak, L"English: Dvorak", L"EN"}, {kRussian, L"Russian", L"RU"}};
    setup.looks = {{kDvorak, {L"DV", kRed, std::nullopt}}, {kBelarusian, {L"BY", std::nullopt, 0xFF00FF00}}};
    setup.selected = kDvorak;
    setup.commonText = 0;
    setup.commonBackground = 0xFFFFFFFF;
    setup.invalidLabelMessage = kMessage;
    return setup;
}

// Each channel must differ by less than 40: for kRed, a pixel of 200, 30, 10 counts, and one of
// 180, 0, 0 does not, as its red is off by exactly 40.
int CountNear(const testing_support::Picture& picture, COLORREF colour) {
    int count = 0;
    for (const auto& p : picture.pixels)
        if (std::abs(p.r - GetRValue(colour)) < 40 && std::abs(p.g - GetGValue(colour)) < 40 &&
            std::abs(p.b - GetBValue(colour)) < 40)
            ++count;
    return count;
}

// Empties the queue without waiting. Dispatching a thread timer's message is also what calls its
// callback.
void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Presses OK on the message box the panel shows, from a thread timer that fires inside its modal
// loop, and remembers what it said.
struct MessageBoxSeen {
    HWND owner = nullptr;
    std::wstring caption;
    std::wstring text;
    int shown = 0;
};
// Global because a timer callback is handed no pointer of the caller's.
MessageBoxSeen g_box;

// Only a child with exactly the expected message is recorded, so g_box.text stays empty if the box
// says anything else.
BOOL CALLBACK ReadBoxText(HWND child, LPARAM) {
    wchar_t text[256] = {};
    GetWindowTextW(child, text, 256);
    if (std::wstring(text) == kMessage) g_box.text = text;
    return TRUE;
}

void CALLBACK PressOkOnTheMessage(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) {
            wchar_t cls[16] = {};
            GetClassNameW(window, cls, 16);
            // The class is that of dialogs in general, so the owner is what tells the message box
            // from the others.
            if (std::wstring(cls) == L"#32770" && GetWindow(window, GW_OWNER) == g_box.owner && IsWindowVisible(window))
                *reinterpret_cast<HWND*>(found) = window;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));
    // No box yet: the timer goes on and looks again at its next tick.
    if (!box) return;
    wchar_t caption[64] = {};
    GetWindowTextW(box, caption, 64);
    g_box.caption = caption;
    EnumChildWindows(box, ReadBoxText, 0);
    ++g_box.shown;
    // Posted, so the box closes from its own loop after this callback. Posted messages are taken
    // before timer ones, so a box is not counted twice.
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

class MessageBoxWatch {
public:
    // The timer starts before g_box is reset, which does no harm: the callback runs only when this
    // thread dispatches messages.
    explicit MessageBoxWatch(HWND owner) : m_timer(SetTimer(nullptr, 0, 50, PressOkOnTheMessage)) {
        g_box = {owner, L"", L"", 0};
    }
    ~MessageBoxWatch() { KillTimer(nullptr, m_timer); }

private:
    UINT_PTR m_timer;
};

TEST(LayoutLooksPanel, ListsEachLayoutWithAPictureOfItsLookAndSelectsTheGivenOne) {
    PanelHost host(ThreeLayouts());
    ASSERT_TRUE(host.Hwnd() && host.panel);
    HWND list = host.Item(IDC_LAYOUT_LIST);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    const wchar_t* names[] = {L"English", L"English: Dvorak", L"Russian"};
    for (int i = 0; i < 3; ++i) {
        wchar_t text[64] = {};
        LVITEMW item{};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(list, LVM_GETITEMTEXTW, i, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(text, names[i]);
    }
    EXPECT_EQ(host.Selected(), 1);
    EXPECT_EQ(host.Label(), L"DV");
    EXPECT_EQ(host.panel->SelectedLayout(), reinterpret_cast<HKL>(static_cast<UINT_PTR>(kDvorak)));
    EXPECT_EQ(host.changes, 0);  // nothing to redraw for the dialog yet

    // US and Dvorak, one language: US in the common black, Dvorak in its own red.
    EXPECT_EQ(host.Picture(1).width, 16);
    EXPECT_GT(CountNear(host.Picture(1), kRed), 3);
    EXPECT_EQ(CountNear(host.Picture(0), kRed), 0);
    EXPECT_GT(CountNear(host.Picture(0), RGB(0, 0, 0)), 3);
    EXPECT_NE(host.Picture(0).pixels, host.Picture(1).pixels);
    // New common colours redraw the layouts that take them, not those with their own.
    host.panel->SetCommonColours(kBlue, 0xFFFFFFFF);
    EXPECT_GT(CountNear(host.Picture(0), kBlue), 3);
    EXPECT_GT(CountNear(host.Picture(2), kBlue), 3);
    EXPECT_EQ(CountNear(host.Picture(1), kBlue), 0);
    EXPECT_GT(CountNear(host.Picture(1), kRed), 3);
}

TEST(LayoutLooksPanel, TheLabelAndTheCommonLookEditTheSelectedLayoutAlone) {
    PanelHost host(ThreeLayouts());
    ASSERT_TRUE(host.panel);
    const LayoutLooks stored = ThreeLayouts().looks;
    host.Select(0);
    EXPECT_EQ(host.changes, 1);
    EXPECT_EQ(host.Label(), L"EN");
    // Each step starts from what the last one left. "EN" equals the acronym, so the own label
    // "US2" is dropped; "A B" has a space, so the Cyrillic label before it stays.
    const struct {
        const wchar_t* typed;
        std::optional<std::wstring> label;  // the US layout's own label afterwards
    } steps[] = {
        {L"US2", L"US2"}, {L"EN", std::nullopt}, {L"", std::nullopt}, {L"A!", std::nullopt},
        {L"\u0419\u0426", L"\u0419\u0426"}, {L"A B", L"\u0419\u0426"}, {L"7", L"7"},
    };
    for (const auto& step : steps) {
        host.Type(step.typed);
        LayoutLooks expected = stored;
        // Without an own label the layout has no entry at all, not an empty one. Comparing the
        // whole map also shows the other looks untouched.
        if (step.label) expected[kUs] = {*step.label, std::nullopt, std::nullopt};
        EXPECT_EQ(host.panel->Looks(), expected) << testing::PrintToString(std::wstring(step.typed));
    }
    EXPECT_GT(CountNear(host.Picture(0), RGB(0, 0, 0)), 2);

    // Back to the common look: the label shows the acronym again, the look is gone.
    host.Select(1);
    EXPECT_EQ(host.Label(), L"DV");
    // Read after Select, which may itself raise the count.
    const int changes = host.changes;
    SendMessageW(host.Hwnd(), WM_COMMAND, MAKEWPARAM(IDC_LAYOUT_COMMON_LOOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(host.Item(IDC_LAYOUT_COMMON_LOOK)));
    EXPECT_EQ(host.Label(), L"EN");
    EXPECT_GT(host.changes, changes);
    EXPECT_EQ(host.panel->Looks(), (LayoutLooks{{kUs, {L"7", std::nullopt, std::nullopt}},
                                                {kBelarusian, {L"BY", std::nullopt, 0xFF00FF00}}}));
    EXPECT_EQ(CountNear(host.Picture(1), kRed), 0);
}

TEST(LayoutLooksPanel, ALabelThatIsNotValidKeepsItsLayoutSelectedAndIsRefusedWithTheMessage) {
    PanelHost host(ThreeLayouts());
    ASSERT_TRUE(host.panel);
    MessageBoxWatch watch(host.Hwnd());
    host.Type(L"D-V");
    host.Select(2);
    // Waits about two seconds at most, and works whether the box opens inside Select or only once
    // messages are pumped.
    for (int i = 0; i < 200 && g_box.shown == 0; ++i) {
        Pump();
        Sleep(10);
    }
    EXPECT_EQ(g_box.shown, 1);
    EXPECT_EQ(g_box.text, kMessage);
    EXPECT_EQ(host.Selected(), 1);
    // The refused text stays to be corrected, while the stored look still says "DV".
    EXPECT_EQ(host.Label(), L"D-V");
    EXPECT_EQ(host.panel->SelectedLayout(), reinterpret_cast<HKL>(static_cast<UINT_PTR>(kDvorak)));
    EXPECT_EQ(host.panel->Looks(), ThreeLayouts().looks);

    // As on Apply.
    EXPECT_FALSE(host.panel->CheckLabel());
    // CheckLabel has shown the box and waited for its end, so the second press is already counted.
    EXPECT_EQ(g_box.shown, 2);
    EXPECT_EQ(GetFocus(), host.Item(IDC_LAYOUT_LABEL));
    host.Type(L"DV2");
    EXPECT_TRUE(host.panel->CheckLabel());
    EXPECT_EQ(g_box.shown, 2);
    host.Select(2);
    EXPECT_EQ(host.Label(), L"RU");
    EXPECT_EQ(host.panel->Looks().at(kDvorak).label, L"DV2");
}

}  // namespace
