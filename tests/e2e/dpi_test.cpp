// The real program on a screen of the DPI the prefix was given (tools/e2e-desktop, ORVANE_DPI):
// the indicator sized for it and its picture drawn for that size, next to the fixture's caret;
// the tray icon at the small-icon size; the dialogs showing every text whole in every interface
// language; the Caps Lock mark coming and going with the key on the indicator and the tray at
// those sizes. The lane runs these at 96 DPI with the other end-to-end tests, and again at 144 and
// 192 DPI.
//
// Wine has one DPI for all monitors and neither stretches nor virtualises an unaware program's
// windows: a mix of DPIs and the misplacement an unaware program suffers cannot be shown here
// and are covered by the tests of the placement arithmetic instead.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "framework/dpi.h"
#include "render/acronym_icon.h"
#include "render/caps_lock_icons.h"
#include "render/caps_lock_mark.h"
#include "render/flag_icon_sides.h"
#include "render/layout_table.h"
#include "tests/e2e/settings_dialog_fixture.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/render/screen_picture.h"
#include "tests/support/host_path.h"
#include "tests/support/icon_picture.h"
#include "geometry/indicator_side.h"

namespace e2e {
namespace {

using testing_support::Picture;
using testing_support::Pixel;

UINT ExpectedDpi() {
    const char* dpi = std::getenv("ORVANE_E2E_DPI");
    return dpi && std::atoi(dpi) > 0 ? UINT(std::atoi(dpi)) : 96;
}

UINT ScreenDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return UINT(dpi);
}

// The acronym the program shows: its layout is the one of this desktop's locale, as ours.
std::wstring ShownAcronym() {
    const LayoutNames names = LoadedLayoutTable();
    const auto it = names.find(LayoutKeyOf(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))));
    return it == names.end() ? std::wstring() : AcronymOf(it->second);
}

// Whether `shown` holds, with its top-left corner at `at`, exactly the picture of `icon` (opaque
// everywhere, so that nothing below shows through).
bool ShowsIconAt(const Picture& shown, POINT at, HICON icon, std::string* why) {
    const Picture drawn = testing_support::ReadIcon(icon);
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (at.x + x >= shown.width || at.y + y >= shown.height) {
                *why = "the picture does not fit";
                return false;
            }
            if (!testing_support::NearColour(shown.At(at.x + x, at.y + y), drawn.At(x, y), 2)) {
                *why = "differs at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    return true;
}

// Waits until the tray slot shows exactly the picture of `icon` (`side` pixels) somewhere in it:
// the slot has a margin around the icon. `why` tells what the last look found.
// The README promises the Caps Lock mark within a third of a second of the key press; checked
// with a bound several times that, counted from the press (which itself starts a process).
constexpr DWORD kCapsLockMarkBoundMs = 1500;

bool SlotShows(const RECT& slot, HICON icon, int side, std::string* why, DWORD timeoutMs = kDeadlineMs) {
    *why = "the slot is smaller than the icon";
    return WaitUntil([&] {
        const Picture shown = ScreenPixels(slot);
        for (int y = 0; y + side <= shown.height; ++y)
            for (int x = 0; x + side <= shown.width; ++x)
                if (ShowsIconAt(shown, {x, y}, icon, why)) return true;
        return false;
    }, timeoutMs);
}

// A picture in four shades, for a failure message.
std::string Ascii(const Picture& p) {
    std::string out = "\n" + std::to_string(p.width) + "x" + std::to_string(p.height) + "\n";
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const auto& px = p.At(x, y);
            const int v = (px.r + px.g + px.b) / 3;
            out += v > 240 ? '.' : v > 160 ? '-' : v > 80 ? '+' : '#';
        }
        out += "\n";
    }
    return out;
}

// The flag the program shows for this desktop's layout at `side` pixels, loaded as it loads it:
// the 16 and 24 pixel images as the system picks them, other sides from the file's images.
IconMap ShownFlag(int side) {
    const LayoutNames names = LoadedLayoutTable();
    const auto it = names.find(LayoutKeyOf(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0))));
    if (it == names.end()) return {};
    const std::wstring program = ProgramPath();
    const std::wstring folder = program.substr(0, program.rfind(L'\\') + 1) + L"Icons\\";
    IconMap flags;
    if (side == 16 || side == 24) {
        if (HANDLE icon = LoadImageW(nullptr, (folder + it->second + L".ico").c_str(), IMAGE_ICON, side, side,
                                     LR_LOADFROMFILE))
            flags.emplace(it->first, MapIcon::Owned(static_cast<HICON>(icon)));
        return flags;
    }
    static const HMODULE resources = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    return LoadFlagIconsAtSide({*it}, folder, side, resources);
}

// Whether `shown` holds, at its top-left corner, the opaque pixels of `icon`.
bool ShowsOpaquePartAt(const Picture& shown, HICON icon, std::string* why) {
    const Picture drawn = testing_support::ReadIcon(icon);
    int opaque = 0;
    for (int y = 0; y < drawn.height; ++y)
        for (int x = 0; x < drawn.width; ++x) {
            if (drawn.At(x, y).a != 255) continue;
            ++opaque;
            if (x >= shown.width || y >= shown.height ||
                !testing_support::NearColour(shown.At(x, y), drawn.At(x, y), 2)) {
                *why = "differs at " + std::to_string(x) + "," + std::to_string(y);
                return false;
            }
        }
    if (opaque == 0) *why = "the flag has no opaque pixel";
    return opaque > 0;
}

// Caps Lock as the X server has it: a key press through XTest (xdotool) reaches Wine like one
// from the keyboard. A Wine process starts a Unix program without a process handle to wait on:
// the toggle is polled for instead.
bool PressCapsLock() {
    std::wstring command = L"\"" + testing_support::HostPath("/usr/bin/xdotool") + L"\" key Caps_Lock";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    return true;
}

// This thread never has the keyboard: GetKeyState gives it the system's state (what Orvane reads).
bool CapsLockOn() { return (GetKeyState(VK_CAPITAL) & 1) != 0; }

bool SetCapsLock(bool on) {
    if (CapsLockOn() == on) return true;
    return PressCapsLock() && WaitUntil([&] { return CapsLockOn() == on; });
}

// `plain` with the Caps Lock mark of a `side` picture at its top-left corner in `barColour`.
Picture WithMark(Picture plain, int side, COLORREF barColour) {
    std::vector<uint32_t> square(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const auto& px = plain.At(x, y);
            square[size_t(y) * side + x] = 0xFF000000u | (px.r << 16) | (px.g << 8) | px.b;
        }
    DrawCapsLockMark(square, side, (GetRValue(barColour) << 16) | (GetGValue(barColour) << 8) | GetBValue(barColour));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const uint32_t c = square[size_t(y) * side + x];
            auto& px = plain.pixels[size_t(y) * plain.width + x];
            px.r = BYTE(c >> 16), px.g = BYTE(c >> 8), px.b = BYTE(c);
        }
    return plain;
}

using testing_support::SameColours;

class DpiTest : public SettingsDialogTest {
protected:
    void SetUp() override {
        SettingsDialogTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        m_dpi = ExpectedDpi();
        ASSERT_EQ(ScreenDpi(), m_dpi) << "the prefix's LogPixels did not reach the screen";
        m_foregroundBefore = GetForegroundWindow();
    }
    void TearDown() override {
        if (m_editor) m_editor->Terminate();
        SettingsDialogTest::TearDown();
        if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
    }

    // The fixture editor in front with a caret in its text field; the caret's screen rectangle.
    std::optional<RECT> ShowEditorCaret(int height) {
        m_editor = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
        if (!m_editor) return std::nullopt;
        HWND window = WaitForWindow(fixture::kCaretWindowClass, m_editor->Id());
        if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; })) return std::nullopt;
        SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(40, 50),
                     fixture::CaretShowLParam(2, height, true));
        HWND holder = reinterpret_cast<HWND>(SendMessageW(window, fixture::kCaretHolder, 0, 0));
        POINT pos{40, 50};
        ClientToScreen(holder, &pos);
        return RECT{pos.x, pos.y, pos.x + 2, pos.y + height};
    }

    // The settings dialog in the interface language at `item` of the dialog's list, the tests
    // going through the list in order from the first (the one the program started in): the
    // one it reopens as after choosing the language in the list; null when that fails.
    HWND InLanguage(HWND dialog, size_t item) {
        const std::wstring caption = kInterfaceLanguages[item].caption;
        if (item > 0) {
            HWND list = GetDlgItem(dialog, IDC_LANGUAGE);
            if (SendMessageW(list, CB_SETCURSEL, item, 0) != LRESULT(item) ||
                !PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list)) ||
                !WaitUntil([&] { return !IsWindow(dialog); }))
                return nullptr;
            m_main = WaitForHiddenDialog(m_program->Id(), m_main);
            if (!m_main) return nullptr;
            dialog = WaitForSettings();
            if (!dialog) return nullptr;
        }
        return WaitUntil([&] { return WindowText(dialog) == caption; }) ? dialog : nullptr;
    }

    // Whatever a test did, Caps Lock is off for the next (the X server keeps it between tests).
    void LeaveCapsLockOff() { EXPECT_TRUE(SetCapsLock(false)) << "Caps Lock stays on"; }

    UINT m_dpi = 96;
    std::optional<ChildProcess> m_editor;
    HWND m_foregroundBefore = nullptr;
};

TEST_F(DpiTest, TheIndicatorIsSizedAndDrawnForTheScreenAndPlacedNextToTheCaret) {
    const std::wstring acronym = ShownAcronym();
    ASSERT_FALSE(acronym.empty());
    for (bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "small");
        const int side = ScaledIndicatorSide(large, m_dpi);
        // Left of and above the caret: the side shows in the place as well as in the picture.
        ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}, {L"m_bViewLarge", large ? L"TRUE" : L"FALSE"},
                                       {L"m_eIconPosition", L"4"}, {L"m_bTransparent", L"255"}}));
        HWND indicator = WaitForWindow(kIndicatorClass, m_program->Id());
        ASSERT_TRUE(indicator);
        const std::optional<RECT> caret = ShowEditorCaret(ScaledIndicatorSide(false, m_dpi));
        ASSERT_TRUE(caret);
        const POINT expected{caret->left - side, caret->top - side};
        EXPECT_TRUE(ShownAt(indicator, expected)) << "at " << Describe(TopLeft(indicator)) << ", expected "
                                                  << Describe(expected);
        // The window is the large square of this DPI whatever the size shown in it.
        const RECT rc = ScreenRect(indicator);
        EXPECT_EQ(rc.right - rc.left, ScaledIndicatorSide(true, m_dpi));
        EXPECT_EQ(rc.bottom - rc.top, ScaledIndicatorSide(true, m_dpi));
        // The picture is the acronym drawn for `side` pixels, pixel for pixel: neither a smaller
        // picture stretched nor one drawn for another size.
        UniqueHicon drawn = CreateAcronymIcon(acronym, side, 0, 0xFFFFFFFF);
        std::string why;
        EXPECT_TRUE(WaitUntil([&] {
            return IsShown(indicator) && ShowsIconAt(testing_support::ReadScreen(ScreenRect(indicator)), {0, 0},
                                                     drawn.get(), &why);
        })) << why;
        m_editor->Terminate();
        m_editor.reset();
        QuitAndReadStore();
        if (HasFatalFailure()) return;
    }
}

TEST_F(DpiTest, TheTrayIconIsTheSmallIconOfTheScreen) {
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}}));
    const std::optional<RECT> slotRect = WaitForTrayIconRect(*probe, kEnglishTip);
    ASSERT_TRUE(slotRect);
    const RECT slot = *slotRect;
    // Black letters on opaque white, at the small-icon size of the screen, drawn for that size.
    const int side = GetSystemMetrics(SM_CXSMICON);
    EXPECT_EQ(side, ScaledIndicatorSide(false, m_dpi));
    UniqueHicon drawn = CreateAcronymIcon(ShownAcronym(), side, 0, 0xFFFFFFFF);
    std::string why;
    EXPECT_TRUE(SlotShows(slot, drawn.get(), side, &why)) << why << Ascii(ScreenPixels(slot));
    QuitAndReadStore();
}

// A system caret is taken from the system only where its rectangle is in physical pixels: in a
// window drawn for its monitor's DPI. Elsewhere (a window the system scales) the application's
// caret object is asked, whose location the system hands over in physical pixels.
TEST_F(DpiTest, ASystemCaretIsTakenFromTheSystemOnlyInAWindowDrawnForItsMonitorsDpi) {
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}, {L"m_eIconPosition", L"2"}}));
    HWND indicator = WaitForWindow(kIndicatorClass, m_program->Id());
    ASSERT_TRUE(indicator);
    m_editor = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), L"300 200");
    ASSERT_TRUE(m_editor);
    HWND window = WaitForWindow(fixture::kCaretWindowClass, m_editor->Id());
    ASSERT_TRUE(window && WaitUntil([&] { return GetForegroundWindow() == window; }));
    ASSERT_EQ(SendMessageW(window, fixture::kCaretServeSystemCaret, 1, 0), 1);
    SendMessageW(window, fixture::kCaretShow, fixture::CaretShowWParam(40, 50), fixture::CaretShowLParam(2, 16, true));
    HWND holder = reinterpret_cast<HWND>(SendMessageW(window, fixture::kCaretHolder, 0, 0));
    POINT rightBelow{40 + 2, 50 + 16};  // right of the 2-pixel caret, below it
    ClientToScreen(holder, &rightBelow);

    const bool drawnForItsMonitor = WindowDpi(holder) == MonitorDpi(MonitorFromWindow(holder, MONITOR_DEFAULTTONEAREST));
    if (drawnForItsMonitor) {
        EXPECT_TRUE(WaitUntil([&] { return ShownAt(indicator, rightBelow); }))
            << "at " << Describe(TopLeft(indicator)) << ", expected " << Describe(rightBelow);
        EXPECT_EQ(SendMessageW(window, fixture::kCaretObjectRequests, 0, 0), 0);
    } else {
        EXPECT_TRUE(WaitUntil([&] { return SendMessageW(window, fixture::kCaretObjectRequests, 0, 0) > 0; }))
            << "the rectangle of a window the system scales was taken as it came";
    }
    m_editor->Terminate();
    m_editor.reset();
    QuitAndReadStore();
}

// The height of the work area above a 40-pixel taskbar, and above a 1920 x 1080 screen's taskbar
// at 150 %.
constexpr LONG kWorkAreaHeight1366x768 = 768 - 40;
constexpr LONG kWorkAreaHeight1920x1080At150 = 1040;

// The texts of a dialog measured with its font at `dpi` ("MS Shell Dlg", 8 points; the controls
// `boldIds` bold): each fits its control, so that nothing is cut off. The number checked.
// The lists `comboIds` have each of their items measured against the closed list.
int CheckEveryTextFits(HWND dialog, UINT dpi, const std::vector<int>& boldIds, const std::vector<int>& skipIds,
                       const std::vector<int>& comboIds = {}) {
    LOGFONTW lf{};
    lf.lfHeight = -MulDiv(8, int(dpi), 72);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(lf.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
    UniqueHfont regular(CreateFontIndirectW(&lf));
    lf.lfWeight = FW_BOLD;
    UniqueHfont bold(CreateFontIndirectW(&lf));
    EXPECT_TRUE(regular && bold);
    if (!regular || !bold) return 0;
    HDC dc = CreateCompatibleDC(nullptr);
    int checked = 0;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        const std::wstring cls = ClassName(child);
        const std::optional<std::wstring> text = WindowText(child);
        const auto isCombo = [&](int comboId) { return std::find(comboIds.begin(), comboIds.end(), comboId) != comboIds.end(); };
        if (std::find(skipIds.begin(), skipIds.end(), id) != skipIds.end()) continue;
        if (cls == L"ComboBox" && isCombo(id)) {
            // measured below
        } else if (!text || text->empty()) {
            continue;
        }
        if (cls == L"ComboBox" && !isCombo(id)) continue;
        if (cls == L"ComboBox") {
            // Every item of a list the user picks from fits the closed list beside its arrow.
            SelectObject(dc, regular.get());
            // The closed list shows its item between its border and padding (3 pixels each side at
            // 96 DPI) and the arrow button, as wide as a scroll bar (17 pixels at 96 DPI).
            constexpr int kScrollBarWidth = 17;
            RECT client{};
            GetClientRect(child, &client);
            const int room = client.right - MulDiv(kScrollBarWidth + 6, int(dpi), 96);
            const int count = int(SendMessageW(child, CB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                std::wstring item(size_t(SendMessageW(child, CB_GETLBTEXTLEN, i, 0)) + 1, L'\0');
                item.resize(size_t(SendMessageW(child, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
                RECT needed{0, 0, room, 0};
                DrawTextW(dc, item.c_str(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
                EXPECT_LE(needed.right, room) << "item too wide: " << testing::PrintToString(item);
            }
            EXPECT_GT(count, 0) << "control " << id;
            ++checked;
            continue;
        }
        if (cls != L"Static" && cls != L"Button") continue;
        SCOPED_TRACE(testing::Message() << "control " << id);
        const bool isBold = std::find(boldIds.begin(), boldIds.end(), id) != boldIds.end();
        SelectObject(dc, isBold ? bold.get() : regular.get());
        RECT client{};
        GetClientRect(child, &client);
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        const int type = style & BS_TYPEMASK;
        // A check box or radio button draws its box and a gap before the text; a group box its
        // frame's corner; a push button its edges.
        int room = client.right;
        if (cls == L"Button" && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)
            room -= type == BS_GROUPBOX ? MulDiv(8, int(dpi), 96) : MulDiv(16, int(dpi), 96);
        else if (cls == L"Button")
            room -= MulDiv(4, int(dpi), 96);
        RECT needed{0, 0, room, 0};
        const bool wraps = cls == L"Static" || (cls == L"Button" && (style & BS_MULTILINE));
        DrawTextW(dc, text->c_str(), -1, &needed, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
        EXPECT_LE(needed.right, room) << "too wide: " << testing::PrintToString(*text);
        if (wraps || type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
            EXPECT_LE(needed.bottom, client.bottom) << "too tall: " << testing::PrintToString(*text);
        }
        ++checked;
    }
    DeleteDC(dc);
    return checked;
}

// Whether the dialog font, regular and bold, has the glyphs of Japanese, Chinese and Korean text
// at `dpi` (through the fonts the system links to it): an ideograph is about as wide as the font
// is high, where the box drawn for a missing glyph is much narrower. Without them the texts of
// those languages would be measured as boxes.
bool DialogFontHasCjkGlyphs(UINT dpi) {
    HDC dc = CreateCompatibleDC(nullptr);
    bool all = true;
    for (LONG weight : {FW_NORMAL, FW_BOLD}) {
        LOGFONTW lf{};
        lf.lfHeight = -MulDiv(8, int(dpi), 72);
        lf.lfWeight = weight;
        lf.lfCharSet = DEFAULT_CHARSET;
        lstrcpynW(lf.lfFaceName, L"MS Shell Dlg", LF_FACESIZE);
        UniqueHfont font(CreateFontIndirectW(&lf));
        HGDIOBJ previous = SelectObject(dc, font.get());
        for (const wchar_t* text : {L"設定", L"设置", L"설정"}) {
            SIZE size{};
            all = all && GetTextExtentPoint32W(dc, text, 2, &size) && size.cx * 10 >= 2 * 9 * -lf.lfHeight;
        }
        SelectObject(dc, previous);
    }
    DeleteDC(dc);
    return all;
}

// The settings dialog in every interface language. The program is started once: choosing the
// next language in the dialog's list reopens the dialog in it, as it does for a user. Every
// language's dialog has the size of the first.
TEST_F(DpiTest, TheSettingsDialogShowsEveryTextWholeInEveryLanguage) {
    ASSERT_TRUE(DialogFontHasCjkGlyphs(m_dpi)) << "no font of the prefix has Japanese, Chinese and Korean glyphs";
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_wLanguageID", kInterfaceLanguages[0].stored}}));
    HWND dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    const std::vector<int> boldIds{IDC_STATIC_WWW,      IDC_STATIC_EMAIL,     IDC_STATIC_LANGUAGE, IDC_STATIC_TRANSPARENCY,
                                   IDC_GROUP_INDICATOR, IDC_GROUP_APPEARANCE, IDC_GROUP_SIZE,      IDC_GROUP_LOCATION,
                                   IDC_GROUP_SHOW_AT,   IDC_GROUP_SHOW_FOR,   IDC_GROUP_LAYOUT_LOOKS};
    SIZE firstSize{};
    for (size_t item = 0; item < kInterfaceLanguages.size(); ++item) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(kInterfaceLanguages[item].name)));
        dialog = InLanguage(dialog, item);
        ASSERT_TRUE(dialog);
        EXPECT_GE(CheckEveryTextFits(dialog, m_dpi, boldIds, {IDC_POS_CARET, IDC_CARET_SAMPLE}, {IDC_SHOW_FOR}), 28);
        const RECT rc = ScreenRect(dialog);
        const SIZE size{rc.right - rc.left, rc.bottom - rc.top};
        if (item == 0) {
            firstSize = size;
            RecordProperty("settings_dialog_height", int(size.cy));
            // Within the work area of a 1366 x 768 screen at 100 %, of a 1920 x 1080 one at 150 %.
            if (m_dpi == 96) {
                EXPECT_LE(size.cy, kWorkAreaHeight1366x768);
            } else if (m_dpi == 144) {
                EXPECT_LE(size.cy, kWorkAreaHeight1920x1080At150);
            }
        }
        EXPECT_EQ(size.cx, firstSize.cx);
        EXPECT_EQ(size.cy, firstSize.cy);
    }
    ASSERT_TRUE(Close(dialog, IDCANCEL));
    QuitAndReadStore();
}

// The dialog of the excluded programs in every interface language, opened from the settings
// dialog's "Programs..." button; the languages are chosen in one program, as above.
TEST_F(DpiTest, TheExcludedProgramsDialogShowsEveryTextWholeInEveryLanguage) {
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_wLanguageID", kInterfaceLanguages[0].stored}}));
    HWND settings = OpenSettings();
    ASSERT_TRUE(settings);
    for (size_t item = 0; item < kInterfaceLanguages.size(); ++item) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(kInterfaceLanguages[item].name)));
        settings = InLanguage(settings, item);
        ASSERT_TRUE(settings);
        ASSERT_TRUE(Click(settings, IDC_EXCLUDED_PROGRAMS));
        HWND dialog = WaitForShownDialog(m_program->Id(), settings);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(CheckEveryTextFits(dialog, m_dpi, {}, {}), 8);
        const RECT rc = ScreenRect(dialog);
        if (m_dpi == 96) {
            EXPECT_LE(rc.bottom - rc.top, kWorkAreaHeight1366x768);
        } else if (m_dpi == 144) {
            EXPECT_LE(rc.bottom - rc.top, kWorkAreaHeight1920x1080At150);
        }
        ASSERT_TRUE(Click(dialog, IDCANCEL));
        ASSERT_TRUE(WaitUntil([&] { return !IsWindow(dialog); }));
    }
    ASSERT_TRUE(Close(settings, IDCANCEL));
    QuitAndReadStore();
}

// Caps Lock pressed on the keyboard (through the X server) whichever program has it: within a
// tick the indicator shows the mark in the text colour along its bottom, in both views and both
// sizes; pressed again, exactly the picture from before.
TEST_F(DpiTest, CapsLockMarksTheIndicatorInBothViewsAndSizesAndGoesAgain) {
    ASSERT_TRUE(SetCapsLock(false)) << "Caps Lock cannot be switched off through xdotool";
    const COLORREF text = RGB(0, 0, 160);
    for (bool flag : {false, true})
        for (bool large : {false, true}) {
            SCOPED_TRACE(testing::Message() << (flag ? "flag" : "acronym") << (large ? ", large" : ", small"));
            const int side = ScaledIndicatorSide(large, m_dpi);
            ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", flag ? L"TRUE" : L"FALSE"},
                                           {L"m_bViewLarge", large ? L"TRUE" : L"FALSE"},
                                           {L"m_crIconAcronym", Decimal(text)},
                                           {L"m_eIconPosition", L"4"},
                                           {L"m_bTransparent", L"255"}}));
            HWND indicator = WaitForWindow(kIndicatorClass, m_program->Id());
            ASSERT_TRUE(indicator);
            ASSERT_TRUE(ShowEditorCaret(ScaledIndicatorSide(false, m_dpi)));
            // The plain picture, once painted: the acronym drawn for its side, or the flag loaded
            // for it (where the flag is opaque: the editor shows through the rest).
            UniqueHicon drawn = CreateAcronymIcon(ShownAcronym(), side, text, 0xFFFFFFFF);
            const IconMap flags = ShownFlag(side);
            const HICON shownFlag = flags.empty() ? nullptr : flags.begin()->second.get();
            ASSERT_TRUE(!flag || shownFlag);
            Picture plain;
            std::string why;
            ASSERT_TRUE(WaitUntil([&] {
                if (!IsShown(indicator)) return false;
                const Picture first = testing_support::ReadScreen(ScreenRect(indicator));
                plain = testing_support::ReadScreen(ScreenRect(indicator));
                if (!SameColours(first, plain)) return false;
                return flag ? ShowsOpaquePartAt(plain, shownFlag, &why) : ShowsIconAt(plain, {0, 0}, drawn.get(), &why);
            })) << why << Ascii(plain);
            const Picture marked = WithMark(plain, side, text);

            ASSERT_TRUE(PressCapsLock());
            Picture shown;
            EXPECT_TRUE(WaitUntil([&] {
                shown = testing_support::ReadScreen(ScreenRect(indicator));
                return CapsLockOn() && SameColours(shown, marked);
            }, kCapsLockMarkBoundMs)) << "not marked within " << kCapsLockMarkBoundMs << " ms: expected" << Ascii(marked) << "shown" << Ascii(shown);
            ASSERT_TRUE(WaitUntil([&] { return CapsLockOn(); }));

            ASSERT_TRUE(PressCapsLock());
            EXPECT_TRUE(WaitUntil([&] {
                shown = testing_support::ReadScreen(ScreenRect(indicator));
                return !CapsLockOn() && SameColours(shown, plain);
            }, kCapsLockMarkBoundMs)) << "mark not gone within " << kCapsLockMarkBoundMs << " ms: expected" << Ascii(plain) << "shown" << Ascii(shown);
            ASSERT_TRUE(WaitUntil([&] { return !CapsLockOn(); }));

            LeaveCapsLockOff();
            m_editor->Terminate();
            m_editor.reset();
            QuitAndReadStore();
            if (HasFatalFailure()) return;
        }
}

// The tray's picture of the shown acronym at the small-icon size, plain and with the Caps Lock
// mark (empty when they cannot be made).
struct TrayAcronyms {
    int side = GetSystemMetrics(SM_CXSMICON);
    UniqueHicon plain = CreateAcronymIcon(ShownAcronym(), side, 0, 0xFFFFFFFF);
    UniqueHicon marked = CreateCapsLockMarkedIcon(plain.get(), 0);
};

// The tray icon mirrors the layout: it takes the mark with the indicator and loses it again.
// With the mark switched off in the settings, Caps Lock changes nothing.
TEST_F(DpiTest, TheTrayIconFollowsCapsLockOnlyWhileTheMarkIsWanted) {
    ASSERT_TRUE(SetCapsLock(false)) << "Caps Lock cannot be switched off through xdotool";
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    const TrayAcronyms icons;
    ASSERT_TRUE(icons.plain && icons.marked);
    for (bool wanted : {true, false}) {
        SCOPED_TRACE(wanted ? "mark wanted" : "mark not wanted");
        ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}, {L"m_bShowCapsLock", wanted ? L"TRUE" : L"FALSE"}}));
        const std::optional<RECT> slotRect = WaitForTrayIconRect(*probe, kEnglishTip);
        ASSERT_TRUE(slotRect);
        const RECT slot = *slotRect;
        std::string why;
        auto slotShows = [&](HICON icon) { return SlotShows(slot, icon, icons.side, &why); };
        ASSERT_TRUE(slotShows(icons.plain.get())) << why << Ascii(ScreenPixels(slot));
        ASSERT_TRUE(PressCapsLock());
        if (wanted) {
            EXPECT_TRUE(SlotShows(slot, icons.marked.get(), icons.side, &why, kCapsLockMarkBoundMs))
                << "not marked within " << kCapsLockMarkBoundMs << " ms: " << why << Ascii(ScreenPixels(slot));
        }
        ASSERT_TRUE(WaitUntil([&] { return CapsLockOn(); }));
        if (!wanted) {
            // Three ticks and more: still the plain picture.
            Sleep(1000);
            EXPECT_TRUE(slotShows(icons.plain.get())) << why << Ascii(ScreenPixels(slot));
        }
        ASSERT_TRUE(PressCapsLock());
        EXPECT_TRUE(SlotShows(slot, icons.plain.get(), icons.side, &why, kCapsLockMarkBoundMs))
            << "mark not gone within " << kCapsLockMarkBoundMs << " ms: " << why << Ascii(ScreenPixels(slot));
        ASSERT_TRUE(WaitUntil([&] { return !CapsLockOn(); }));
        LeaveCapsLockOff();
        QuitAndReadStore();
        if (HasFatalFailure()) return;
    }
}

// "Show Caps Lock" switched off and on again in the settings while Caps Lock is on: Apply takes
// the mark away and brings it back, without a key press. Seen in the tray, which the same refresh
// paints as the indicator (a screenshot does not always show Wine's layered windows once a dialog
// has been up).
TEST_F(DpiTest, ApplyingShowCapsLockTakesTheMarkAwayAndBringsItBack) {
    ASSERT_TRUE(SetCapsLock(false)) << "Caps Lock cannot be switched off through xdotool";
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);
    const TrayAcronyms icons;
    ASSERT_TRUE(icons.plain && icons.marked);
    ASSERT_NO_FATAL_FAILURE(Start({{L"m_bViewFlag", L"FALSE"}}));
    const std::optional<RECT> slotRect = WaitForTrayIconRect(*probe, kEnglishTip);
    ASSERT_TRUE(slotRect);
    const RECT slot = *slotRect;
    std::string why;
    auto slotShows = [&](HICON icon) { return SlotShows(slot, icon, icons.side, &why); };
    ASSERT_TRUE(slotShows(icons.plain.get())) << why;
    ASSERT_TRUE(PressCapsLock());
    ASSERT_TRUE(slotShows(icons.marked.get())) << why;

    for (bool show : {false, true}) {
        SCOPED_TRACE(show ? "switched on" : "switched off");
        HWND dialog = OpenSettings();
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(ClickTo(dialog, IDC_SHOW_CAPS_LOCK, show));
        ASSERT_TRUE(Close(dialog, IDOK));
        EXPECT_TRUE(slotShows(show ? icons.marked.get() : icons.plain.get())) << why << Ascii(ScreenPixels(slot));
    }
    LeaveCapsLockOff();
    EXPECT_TRUE(slotShows(icons.plain.get())) << why;
    const Values stored = QuitAndReadStore();
    EXPECT_EQ(stored.count(L"m_bShowCapsLock") ? stored.at(L"m_bShowCapsLock") : L"", L"TRUE");
}

}  // namespace
}  // namespace e2e
