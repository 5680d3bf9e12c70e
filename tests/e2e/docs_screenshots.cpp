// The pictures of the README, taken from the real program on the desktop of tools/e2e-desktop:
// the indicator next to a caret in text and in flag view, the tray menu, and the settings dialog
// in every interface language. Each is written as a 24-bit BMP into OUTDIR; tools/docs-screenshots
// turns them into PNG files.
//
// docs_screenshots.exe OUTDIR (a host path)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_process.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/render/screen_picture.h"
#include "tests/support/host_path.h"
#include "tests/win/win_test_support.h"

namespace {

using e2e::kIndicatorClass;
using e2e::kQuit;
using e2e::kStoreKey;
using e2e::IsShown;
using e2e::kDeadlineMs;
using e2e::WaitUntil;

constexpr UINT kSettings = 32785;
constexpr UINT kTrayIconId = 1;
constexpr int kPositionCaretId = 1026;
constexpr int kExcludedProgramsButtonId = 1037;
constexpr wchar_t kSampleText[] = L"Hello, world! \x041F\x0440\x0438\x0432\x0435\x0442";
// Layered windows are blended against black without a compositor: the pictures show the
// indicator opaque.
constexpr wchar_t kOpaque[] = L"255";

// The screen inside `rc` as a 24-bit bottom-up BMP file.
bool SaveScreen(RECT rc, const std::wstring& path) {
    RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    IntersectRect(&rc, &rc, &screen);
    const testing_support::Picture picture = testing_support::ReadScreen(rc);
    if (picture.pixels.empty()) return false;
    const int stride = (picture.width * 3 + 3) & ~3;
    std::vector<BYTE> bits(size_t(stride) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        BYTE* row = &bits[size_t(picture.height - 1 - y) * stride];
        for (int x = 0; x < picture.width; ++x) {
            const auto& p = picture.At(x, y);
            row[x * 3] = p.b, row[x * 3 + 1] = p.g, row[x * 3 + 2] = p.r;
        }
    }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = picture.width;
    info.biHeight = picture.height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(bits.size());
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42;  // "BM"
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + info.biSizeImage;

    UniqueFile out(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    DWORD written = 0;
    return out && WriteFile(out.get(), &file, sizeof(file), &written, nullptr) &&
           WriteFile(out.get(), &info, sizeof(info), &written, nullptr) &&
           WriteFile(out.get(), bits.data(), info.biSizeImage, &written, nullptr);
}

RECT Inflated(RECT rc, int by) {
    InflateRect(&rc, by, by);
    return rc;
}

RECT WindowRect(HWND window) {
    RECT rc{};
    GetWindowRect(window, &rc);
    return rc;
}

// Let the last paint and a caret blink or two reach the screen before a picture is taken.
void Settle() { Sleep(700); }

class Scenes {
public:
    explicit Scenes(std::wstring outDir) : m_outDir(std::move(outDir)) {}

    bool Shot(const wchar_t* name, const RECT& rc) {
        const bool saved = SaveScreen(rc, m_outDir + L"\\" + name + L".bmp");
        std::printf("%ls: %s (%ldx%ld at %ld,%ld)\n", name, saved ? "taken" : "FAILED",
                    rc.right - rc.left, rc.bottom - rc.top, rc.left, rc.top);
        std::fflush(stdout);
        m_failed = m_failed || !saved;
        return saved;
    }
    bool Failed() const { return m_failed; }

    // Starts the program with these settings; false when it does not come up.
    bool StartProgram(const std::vector<std::pair<const wchar_t*, std::wstring>>& settings) {
        m_store.emplace(kStoreKey);
        m_store->SetString(L"First", L"FALSE");  // no Run entry
        m_store->SetString(L"m_bTransparent", kOpaque);
        for (const auto& [name, value] : settings) m_store->SetString(name, value);
        auto started = e2e::ChildProcess::Start(e2e::ProgramPath(), L"", L"", DETACHED_PROCESS);
        if (!started) return false;
        m_program.emplace(std::move(*started));
        m_dialog = e2e::WaitForHiddenDialog(m_program->Id());
        m_indicator = e2e::WaitForWindow(kIndicatorClass, m_program->Id());
        return m_dialog && m_indicator;
    }
    void QuitProgram() {
        if (m_dialog) PostMessageW(m_dialog, WM_COMMAND, kQuit, 0);
        if (m_program) m_program->WaitForExit(kDeadlineMs);
        m_program.reset();
        m_store.reset();
        m_dialog = m_indicator = nullptr;
    }

    // The fixture editor with a line of text and the caret after it, the indicator beside it.
    bool IndicatorScene(const wchar_t* name) {
        auto editor =
            e2e::ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW),
                                     L"60 60", L"", DETACHED_PROCESS);
        HWND window =
            editor ? e2e::WaitForWindow(fixture::kCaretWindowClass, editor->Id()) : nullptr;
        if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; })) return false;
        SetWindowTextW(window, L"Notes");
        HWND field = FindWindowExW(window, nullptr, fixture::kCaretFieldClass, nullptr);
        SetWindowTextW(field, kSampleText);
        const LRESULT end = SendMessageW(window, fixture::kCaretTextEnd, 0, 0);
        constexpr int kCaretWidth = 2;
        const int x = LOWORD(end) + 1, height = HIWORD(end);
        SendMessageW(window, fixture::kCaretShow,
                     fixture::CaretShowWParam(x, fixture::kCaretTextTop),
                     fixture::CaretShowLParam(kCaretWidth, height, true));
        POINT caret{x + kCaretWidth, fixture::kCaretTextTop + height};  // position 2: right, below
        ClientToScreen(field, &caret);
        const bool placed = WaitUntil([&] {
            const RECT rc = WindowRect(m_indicator);
            return IsShown(m_indicator) && rc.left == caret.x && rc.top == caret.y;
        });
        if (!placed) return false;
        Settle();
        // The caret blinks: the picture is taken while it is drawn (dark on the white field).
        POINT middle{x, fixture::kCaretTextTop + height / 2};
        ClientToScreen(field, &middle);
        WaitUntil(
            [&] {
                const auto p = testing_support::ReadScreen(
                    {middle.x, middle.y, middle.x + 1, middle.y + 1});
                return !p.pixels.empty() && p.pixels[0].r + p.pixels[0].g + p.pixels[0].b < 200;
            },
            3000);
        return Shot(name, Inflated(WindowRect(window), 16));
    }

    // The fixture editor in front and the indicator by the mouse pointer over it. The pointer is
    // not in a picture of the screen: its picture is drawn onto the screen where it stands.
    bool PointerScene(const wchar_t* name) {
        auto editor = e2e::ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW),
                                               L"60 60", L"", DETACHED_PROCESS);
        HWND window = editor ? e2e::WaitForWindow(fixture::kCaretWindowClass, editor->Id()) : nullptr;
        if (!window || !WaitUntil([&] { return GetForegroundWindow() == window; })) return false;
        SetWindowTextW(window, L"Notes");
        SetWindowTextW(FindWindowExW(window, nullptr, fixture::kCaretFieldClass, nullptr), kSampleText);
        const RECT frame = WindowRect(window);
        const POINT at{frame.left + 120, frame.top + 40};
        SetCursorPos(at.x, at.y);
        // Windows reports each move of the pointer; Wine reports none.
        NotifyWinEvent(EVENT_OBJECT_LOCATIONCHANGE, GetDesktopWindow(), OBJID_CURSOR, CHILDID_SELF);
        const bool placed = WaitUntil([&] {
            const RECT rc = WindowRect(m_indicator);
            return IsShown(m_indicator) && rc.left > at.x && rc.top > at.y && rc.left < at.x + 64 && rc.top < at.y + 64;
        });
        if (!placed) return false;
        Settle();
        const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
        ICONINFO info{};
        if (arrow && GetIconInfo(arrow, &info)) {
            if (HDC screen = GetDC(nullptr)) {
                DrawIconEx(screen, at.x - int(info.xHotspot), at.y - int(info.yHotspot), arrow, 0, 0, 0, nullptr,
                           DI_NORMAL | DI_DEFAULTSIZE);
                ReleaseDC(nullptr, screen);
            }
            if (info.hbmMask) DeleteObject(info.hbmMask);
            if (info.hbmColor) DeleteObject(info.hbmColor);
        }
        Sleep(150);
        return Shot(name, RECT{frame.left - 16, frame.top - 16, frame.right + 16, frame.bottom + 16});
    }

    // The tray menu opened from the program's icon at the right end of the taskbar.
    bool TrayMenuScene(const wchar_t* name) {
        HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
        if (!taskbar) return false;
        const RECT bar = WindowRect(taskbar);
        // Just above the icons rather than on them: the menu opens at the pointer, and the
        // icon's tooltip would cover it.
        SetCursorPos(bar.right - 8, bar.top - 2);
        PostMessageW(m_dialog, e2e::TrayCallbackMessage(), kTrayIconId, WM_RBUTTONUP);
        HWND menu = e2e::WaitForPopupMenu(m_program->Id());
        if (!menu) return false;
        SetCursorPos(bar.left + 8, bar.top - 200);  // off the menu's items
        Settle();
        const RECT rc = WindowRect(menu);
        const bool taken = Shot(name, RECT{std::min(rc.left - 48, bar.right - 320), rc.top - 48,
                                           bar.right, bar.bottom});
        PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        WaitUntil([&] { return !IsWindow(menu) || !IsShown(menu); });
        return taken;
    }

    // The settings dialog, opened as the tray menu's "Settings" does; skipped with a message
    // when this build of the program has none yet.
    bool SettingsScene(const wchar_t* name) {
        PostMessageW(m_dialog, WM_COMMAND, kSettings, 0);
        HWND settings = nullptr;
        WaitUntil(
            [&] {
                for (HWND w : e2e::TopLevelWindows(L"#32770", m_program->Id()))
                    if (IsShown(w) && w != m_dialog) settings = w;
                return settings != nullptr;
            },
            5000);
        if (!settings) {
            std::printf("%ls: skipped, the program shows no settings dialog\n", name);
            return true;
        }
        // The picture shows the preview beside the position caret, and both sample carets
        // drawn (they blink together).
        HWND caret = GetDlgItem(settings, kPositionCaretId);
        const bool ready = WaitUntil([&] {
            for (HWND w : e2e::TopLevelWindows(kIndicatorClass, m_program->Id()))
                if (GetWindow(w, GW_OWNER) == settings && IsShown(w))
                    return caret && IsWindowVisible(caret);
            return false;
        });
        if (!ready) std::printf("%ls: no preview or caret to be seen\n", name);
        Settle();
        // Windows keeps an owned window above its owner. Wine's virtual desktop draws the dialog
        // over its preview whenever the dialog repaints (the carets blink): the preview is
        // raised again between two blinks, once the carets have just been drawn.
        WaitUntil([&] { return caret && !IsWindowVisible(caret); }, 3000);
        WaitUntil([&] { return caret && IsWindowVisible(caret); }, 3000);
        for (HWND w : e2e::TopLevelWindows(kIndicatorClass, m_program->Id()))
            if (GetWindow(w, GW_OWNER) == settings)
                SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        Sleep(150);  // the raise reaches the screen
        const bool taken = Shot(name, WindowRect(settings));
        PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return !IsWindow(settings) || !IsShown(settings); });
        return taken;
    }

    // The dialog of the programs without the indicator, opened from the settings dialog with the
    // stored list in it.
    bool ExcludedProgramsScene(const wchar_t* name) {
        PostMessageW(m_dialog, WM_COMMAND, kSettings, 0);
        HWND settings = nullptr;
        WaitUntil([&] {
            for (HWND w : e2e::TopLevelWindows(L"#32770", m_program->Id()))
                if (IsShown(w) && w != m_dialog) settings = w;
            return settings != nullptr;
        });
        if (!settings) return false;
        PostMessageW(settings, WM_COMMAND, MAKEWPARAM(kExcludedProgramsButtonId, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(settings, kExcludedProgramsButtonId)));
        HWND programs = nullptr;
        WaitUntil([&] {
            for (HWND w : e2e::TopLevelWindows(L"#32770", m_program->Id()))
                if (IsShown(w) && GetWindow(w, GW_OWNER) == settings) programs = w;
            return programs != nullptr;
        });
        if (!programs) {
            std::printf("%ls: no dialog of excluded programs\n", name);
            PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
            return false;
        }
        Settle();
        const bool taken = Shot(name, WindowRect(programs));
        PostMessageW(programs, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return !IsWindow(programs) || !IsShown(programs); });
        PostMessageW(settings, WM_COMMAND, IDCANCEL, 0);
        WaitUntil([&] { return !IsWindow(settings) || !IsShown(settings); });
        return taken;
    }

private:
    std::wstring m_outDir;
    bool m_failed = false;
    std::optional<testing_support::ScratchKey> m_store;
    std::optional<e2e::ChildProcess> m_program;
    HWND m_dialog = nullptr;
    HWND m_indicator = nullptr;
};

int Run(const std::wstring& outDir) {
    if (!e2e::OnTestDesktop()) {
        std::printf("docs_screenshots: needs the Wine desktop of tools/e2e-desktop\n");
        return 2;
    }
    Scenes scenes(outDir);
    auto scene = [&](const char* what, bool ok) {
        if (!ok) std::printf("docs_screenshots: %s did not come about\n", what);
        return ok;
    };
    const std::pair<const wchar_t*, std::wstring> english{L"m_wLanguageID", L"1033"};
    const std::pair<const wchar_t*, std::wstring> large{L"m_bViewLarge", L"TRUE"};
    const std::pair<const wchar_t*, std::wstring> below{L"m_eIconPosition", L"2"};
    bool ok = true;
    const std::pair<const wchar_t*, std::wstring> text{L"m_bViewFlag", L"FALSE"};
    // White letters on opaque blue (a signed 32-bit value as stored), so that the text view does
    // not read as part of the text.
    const std::pair<const wchar_t*, std::wstring> white{L"m_crIconAcronym", L"16777215"};
    const std::pair<const wchar_t*, std::wstring> blue{L"m_crBKIconAcronym", L"-3646946"};
    const std::pair<const wchar_t*, std::wstring> flag{L"m_bViewFlag", L"TRUE"};
    ok &= scene("text view", scenes.StartProgram({english, large, below, text, white, blue}) &&
                                 scenes.IndicatorScene(L"indicator-text"));
    scenes.QuitProgram();
    ok &= scene("flag view", scenes.StartProgram({english, large, below, flag}) &&
                                 scenes.IndicatorScene(L"indicator-flag") &&
                                 scenes.TrayMenuScene(L"tray-menu") &&
                                 scenes.SettingsScene(L"settings-en"));
    scenes.QuitProgram();
    const std::pair<const wchar_t*, std::wstring> byPointer{L"m_nShowAt", L"2"};
    ok &= scene("by the pointer", scenes.StartProgram({english, large, below, flag, byPointer}) &&
                                      scenes.PointerScene(L"indicator-pointer"));
    scenes.QuitProgram();
    const std::pair<const wchar_t*, std::wstring> excluded{L"m_strExcludedPrograms",
                                                           L"mstsc.exe|vmconnect.exe|VirtualBoxVM.exe"};
    ok &= scene("excluded programs", scenes.StartProgram({english, excluded}) &&
                                         scenes.ExcludedProgramsScene(L"excluded-programs"));
    scenes.QuitProgram();
    // The settings dialog in every other interface language, named by the language's tag.
    const std::pair<const wchar_t*, const wchar_t*> languages[] = {
        {L"1049", L"settings-ru"}, {L"1058", L"settings-uk"}, {L"1031", L"settings-de"},
        {L"1036", L"settings-fr"}, {L"3082", L"settings-es"}, {L"1046", L"settings-pt-br"},
        {L"1045", L"settings-pl"}, {L"1055", L"settings-tr"}, {L"1032", L"settings-el"},
        {L"1041", L"settings-ja"}, {L"2052", L"settings-zh-cn"}, {L"1042", L"settings-ko"}};
    for (const auto& [language, picture] : languages) {
        const std::pair<const wchar_t*, std::wstring> chosen{L"m_wLanguageID", language};
        ok &= scene("settings in another language",
                    scenes.StartProgram({chosen, large, below}) && scenes.SettingsScene(picture));
        scenes.QuitProgram();
    }
    return ok && !scenes.Failed() ? 0 : 1;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::printf("usage: docs_screenshots OUTDIR\n");
        return 2;
    }
    std::wstring dir = argv[1];
    const std::string host(dir.begin(), dir.end());
    return Run(dir.find(L':') == std::wstring::npos ? testing_support::HostPath(host) : dir);
}
