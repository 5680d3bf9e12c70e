// The tracking tick of a real main dialog deciding when the indicator is repainted for a layout:
// once per change of the layout value, with "no layout" remembered like any other value.
//
// Wine cannot give another thread a layout of another language, nor let a program switch its
// own, so the layouts come from consoles: the test's own window of the console window class is
// in front, and the dialog's console functions are replaced by ones that answer with the layout
// name of the step (or fail to attach). Ordinary windows are the test's own too: their layout is
// this thread's. A repaint is seen in what the refresh hands the tray icon.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/main_dlg.h"
#include "app/messages.h"
#include "tests/app/main_dlg_probe.h"
#include "tests/render/screen_picture.h"
#include "tests/win/win_test_support.h"

namespace {

using testing_support::Pixel;
using testing_support::SolidIcon;
using testing_support::WaitFor;

// What the console of the window in front answers: its layout name, or no attach at all.
std::wstring g_consoleLayoutName;
bool g_consoleAttaches = true;

BOOL WINAPI FakeAttachConsole(DWORD) { return g_consoleAttaches ? TRUE : FALSE; }
BOOL WINAPI FakeFreeConsole() { return TRUE; }
BOOL WINAPI FakeConsoleLayoutName(LPWSTR name) {
    g_consoleLayoutName.copy(name, KL_NAMELENGTH - 1);
    return TRUE;
}

class OwnWindow {
public:
    explicit OwnWindow(const wchar_t* className) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = className;
        RegisterClassW(&wc);
        m_hwnd = CreateWindowExW(0, className, L"layout tick", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50,
                                 50, 200, 100, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~OwnWindow() {
        if (m_hwnd) DestroyWindow(m_hwnd);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    HWND Get() const { return m_hwnd; }

private:
    HWND m_hwnd = nullptr;
};

constexpr LayoutKey kEnglish = 0x0409, kRussian = 0x0419;

class LayoutTick : public ::testing::Test {
protected:
    void SetUp() override {
        g_consoleLayoutName.clear();
        g_consoleAttaches = true;
        ASSERT_TRUE(ordinary.Get());
        ASSERT_TRUE(console.Get());
        dlg = std::make_unique<ProbeMainDlg>();
        ASSERT_NE(dlg->Create(nullptr, 0), nullptr);
        // Only the ticks the test sends run.
        KillTimer(dlg->Hwnd(), 0);
        dlg->m_pfnAttachConsole = FakeAttachConsole;
        dlg->m_pfnFreeConsole = FakeFreeConsole;
        dlg->m_pfnGetConsoleKeyboardLayoutNameW = FakeConsoleLayoutName;
        // The console is read on the reader's thread, with the functions it was started with.
        ASSERT_TRUE(dlg->m_consoleReader.Start(
            {FakeAttachConsole, FakeFreeConsole, FakeConsoleLayoutName}, dlg->Hwnd()));
        dlg->m_bViewTrayLang = 1;
        dlg->m_bViewFlag = FALSE;
        own = LOWORD(reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0)));
        // One icon per language: every layout of a language finds it.
        dlg->m_mapTextIconsSmall.clear();
        for (LayoutKey key : {kEnglish, kRussian, own})
            dlg->m_mapTextIconsSmall.try_emplace(
                key, MapIcon::Owned(SolidIcon(16, Pixel{0, 0, static_cast<BYTE>(key), 255})));
    }
    void TearDown() override {
        if (dlg && dlg->Hwnd()) DestroyWindow(dlg->Hwnd());
        dlg.reset();
    }

    bool BringToFront(HWND window) {
        SetForegroundWindow(window);
        return WaitFor([&] { return GetForegroundWindow() == window; });
    }

    // One tick with `window` in front; the language whose icon the refresh painted, or 0 when
    // there was no refresh.
    // Dispatches what is posted to this thread until a console read's result was among it.
    static bool HandleConsoleRead() {
        const ULONGLONG deadline = GetTickCount64() + 10000;
        while (GetTickCount64() < deadline) {
            MSG msg;
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageW(&msg);
                if (msg.message == UM_CONSOLE_READ) return true;
            }
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        }
        return false;
    }

    LayoutKey Tick(HWND window, UINT_PTR timerId, bool inConsole) {
        if (!BringToFront(window)) {
            ADD_FAILURE() << "the window did not come to the front";
            return 0;
        }
        dlg->m_hIcon = nullptr;
        // A console's layout is switched by the user's keys: input tells the tick that the
        // console has to be asked again (a mouse move by nothing will do).
        if (inConsole) {
            INPUT input{};
            input.type = INPUT_MOUSE;
            input.mi.dwFlags = MOUSEEVENTF_MOVE;
            if (SendInput(1, &input, sizeof(input)) != 1) ADD_FAILURE() << "no input sent";
        }
        SendMessageW(dlg->Hwnd(), WM_TIMER, timerId, 0);
        // A console's tick ends when the dialog has the reader's answer.
        if (inConsole && !HandleConsoleRead()) {
            ADD_FAILURE() << "the console read did not come back";
            return 0;
        }
        for (const auto& [key, icon] : dlg->m_mapTextIconsSmall)
            if (dlg->m_hIcon && icon.get() == dlg->m_hIcon) return key;
        return 0;
    }

    ScratchProgramStore store;
    OwnWindow ordinary{L"OrvaneTickOrdinaryWindow"};
    OwnWindow console{L"ConsoleWindowClass"};
    std::unique_ptr<ProbeMainDlg> dlg;
    LayoutKey own = 0;
};

TEST_F(LayoutTick, RepaintsOncePerLayoutChangeAndRemembersNoLayout) {
    // This thread's layout is a full handle: the keyboard in the high word, the language in the
    // low one; a console gives the bare language id.
    const UINT_PTR ownLayout = reinterpret_cast<UINT_PTR>(GetKeyboardLayout(0));
    ASSERT_NE(ownLayout, static_cast<UINT_PTR>(own)) << "this thread's layout has no keyboard part";
    wchar_t ownName[KL_NAMELENGTH];
    swprintf(ownName, KL_NAMELENGTH, L"%08X", own);

    struct Step {
        const char* what;
        bool inConsole;
        bool attaches;
        std::wstring name;
        LayoutKey repainted;  // 0: no refresh
    };
    const Step steps[] = {
        {"first tick, ordinary window", false, true, L"", own},
        {"same window again", false, true, L"", 0},
        {"console, same language as a bare id", true, true, ownName, own},
        {"same console layout", true, true, ownName, 0},
        {"console switched to Russian", true, true, L"00000419", kRussian},
        {"Russian again", true, true, L"00000419", 0},
        {"console switched to English", true, true, L"00000409", kEnglish},
        {"attach fails: no layout, nothing painted", true, false, L"00000409", 0},
        {"English back after no layout", true, true, L"00000409", kEnglish},
        {"name that is not a number: no layout", true, true, L"zz", 0},
        {"no layout again", true, false, L"", 0},
        {"Russian after no layout", true, true, L"00000419", kRussian},
        {"ordinary window: full handle", false, true, L"", own},
        {"back to the console's Russian", true, true, L"00000419", kRussian},
    };
    UINT_PTR timerId = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        g_consoleAttaches = step.attaches;
        g_consoleLayoutName = step.name;
        // Any timer id runs a tick.
        EXPECT_EQ(Tick(step.inConsole ? console.Get() : ordinary.Get(), timerId, step.inConsole),
                  step.repainted);
        timerId = timerId * 7 + 3;
    }
}

// Over a program on the user's list the indicator stays away, but the tray goes on showing the
// layout of the window in front: the test's own windows are that program here.
TEST_F(LayoutTick, TheTrayFollowsTheLayoutOverAnExcludedProgram) {
    wchar_t path[MAX_PATH];
    ASSERT_NE(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    std::wstring self = path;
    self = self.substr(self.find_last_of(L"\\/") + 1);
    dlg->m_away.SetRules(true, L"mstsc.exe|" + self);
    struct Step {
        const char* what;
        std::wstring name;
        LayoutKey repainted;
    };
    const Step steps[] = {
        {"Russian", L"00000419", kRussian},
        {"English", L"00000409", kEnglish},
        {"Russian again", L"00000419", kRussian},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        g_consoleLayoutName = step.name;
        EXPECT_EQ(Tick(console.Get(), 0, true), step.repainted);
        EXPECT_FALSE(dlg->m_pIndicator && IsWindowVisible(dlg->m_pIndicator->Hwnd())) << "shown over an excluded program";
    }
}

// "For a moment": each layout change shows the indicator again, by the pointer here (the
// console in front has no caret the test could report), for the time chosen; ticks that find the
// same layout leave it hidden. The end-to-end tests cannot change a layout at all under Wine.
class LayoutMomentTick : public LayoutTick {
protected:
    static constexpr int kShowForMs = 200;

    void SetUp() override {
        store.product.SetString(L"m_nShowAt", L"2");
        store.product.SetString(L"m_nShowForMs", std::to_wstring(kShowForMs));
        LayoutTick::SetUp();
    }

    bool IndicatorShown() const { return IsWindowVisible(dlg->m_pIndicator->Hwnd()) != FALSE; }
    // The moment runs on its own timer, which the wait lets through; a bound several times the
    // time and its fade.
    bool HiddenAfterTheMoment() const {
        return WaitFor([&] { return !IndicatorShown(); }, 4 * kShowForMs + 1000);
    }
};

TEST_F(LayoutMomentTick, EachLayoutChangeShowsTheIndicatorForAMoment) {
    ASSERT_TRUE(dlg->m_pIndicator && dlg->m_pIndicator->Hwnd());
    // The first layout found is a change; the tick after it takes up the pointer.
    g_consoleLayoutName = L"00000419";
    EXPECT_EQ(Tick(console.Get(), 0, true), kRussian);
    Tick(console.Get(), 0, true);
    EXPECT_TRUE(IndicatorShown()) << "not shown after the first layout";
    EXPECT_TRUE(HiddenAfterTheMoment());

    struct Step {
        const char* what;
        std::wstring name;
        bool shown;
    };
    const Step steps[] = {
        {"the same layout", L"00000419", false},
        {"switched to English", L"00000409", true},
        {"English again", L"00000409", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        g_consoleLayoutName = step.name;
        Tick(console.Get(), 0, true);
        EXPECT_EQ(IndicatorShown(), step.shown);
        if (step.shown) {
            EXPECT_TRUE(HiddenAfterTheMoment());
        }
    }
}

}  // namespace
