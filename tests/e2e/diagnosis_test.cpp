// The diagnosis report made by the real program, from the command line beside a running copy and
// from the tray menu: with a fixture in front, the report file names the route that found the
// caret and its rectangle, the clipboard holds the same text, and a message names the file.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_environment.h"
#include "tests/e2e/e2e_program_scenario.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/fixtures/fixture_protocol.h"
#include "tests/support/host_path.h"

namespace e2e {
namespace {

constexpr UINT kDiagnose = 32786;
constexpr wchar_t kReportName[] = L"Orvane-diagnosis.txt";
constexpr wchar_t kNoteClass[] = L"OrvaneDiagnosisNote";

std::string RectText(const RECT& rc) {
    char text[80];
    std::snprintf(text, sizeof(text), "(%ld, %ld)-(%ld, %ld)", rc.left, rc.top, rc.right, rc.bottom);
    return text;
}

// The value of the first line of the report labelled `label` (indented as the report has it);
// empty when there is none.
std::string ReportValue(const std::string& report, const std::string& label) {
    const size_t at = report.find("\n" + label + ":");
    if (at == std::string::npos) return {};
    const size_t begin = report.find_first_not_of(' ', at + label.size() + 2);
    const size_t end = report.find("\r\n", at + 1);
    if (begin == std::string::npos || begin > end) return {};
    return report.substr(begin, end - begin);
}

// Whether `value` says the route answered with the caret at `rect`.
bool AnsweredAt(const std::string& value, const std::string& rect) {
    return value.rfind("answered " + rect + ",", 0) == 0;
}

std::string ReadFileBytes(const std::wstring& path) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file) return {};
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof(buffer), &read, nullptr) && read > 0) bytes.append(buffer, read);
    return bytes;
}

std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

// The longest text of a static control in the message box: its message.
std::wstring MessageText(HWND box) {
    std::vector<HWND> statics;
    EnumChildWindows(
        box,
        [](HWND child, LPARAM param) {
            if (ClassName(child) == L"Static") reinterpret_cast<std::vector<HWND>*>(param)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&statics));
    std::wstring longest;
    for (HWND child : statics) {
        const std::wstring text = WindowText(child).value_or(L"");
        if (text.size() > longest.size()) longest = text;
    }
    return longest;
}

std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// What one diagnosis left: the report file, the clipboard and the message, read while the message
// is shown.
struct Diagnosis {
    std::string file;  // as written, byte-order mark included
    std::optional<std::wstring> clipboard;
    std::wstring message;
};

// A program in front whose caret one route finds.
class FrontProgram {
public:
    virtual ~FrontProgram() = default;
    // Starts it and waits until it is in front; false when that failed.
    virtual bool Start() = 0;
    virtual HWND Window() const = 0;
    // Where the route is to find the caret, as the report writes it.
    virtual std::string CaretRect() const = 0;
};

class CaretWindowInFront : public FrontProgram {
public:
    explicit CaretWindowInFront(bool systemCaret) : m_systemCaret(systemCaret) {}
    bool Start() override {
        std::wstring arguments = L"120 110 40 8 2 19";
        if (m_systemCaret) arguments += L" system";
        m_process = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CARET_WINDOW), arguments);
        if (!m_process) return false;
        m_window = WaitForWindow(fixture::kCaretWindowClass, m_process->Id());
        return m_window && WaitUntil([&] { return GetForegroundWindow() == m_window; });
    }
    HWND Window() const override { return m_window; }
    std::string CaretRect() const override {
        const HWND field = FindWindowExW(m_window, nullptr, fixture::kCaretFieldClass, nullptr);
        POINT at{40, 8};
        ClientToScreen(field, &at);
        return RectText({at.x, at.y, at.x + 2, at.y + 19});
    }

private:
    bool m_systemCaret;
    std::optional<ChildProcess> m_process;
    HWND m_window = nullptr;
};

// A console whose client area is 645 by 300 at (100, 80) with 80 by 25 cells: cells of 8 by 12
// pixels, and the cursor is as high as the font, 16 pixels.
class ConsoleInFront : public FrontProgram {
public:
    bool Start() override {
        m_process = ChildProcess::Start(testing_support::HostPath(ORVANE_E2E_FIXTURE_CONSOLE_WINDOW),
                                        L"100 80 645 300 80 25", L"", CREATE_NEW_CONSOLE);
        if (!m_process) return false;
        m_window = WaitForWindow(fixture::kConsoleWindowClass, m_process->Id());
        return m_window && WaitUntil([&] { return GetForegroundWindow() == m_window; }) &&
               SendMessageW(m_window, fixture::kConsoleSetCursor, 10, 5) == 1;
    }
    HWND Window() const override { return m_window; }
    std::string CaretRect() const override { return RectText({180, 140, 188, 156}); }

private:
    std::optional<ChildProcess> m_process;
    HWND m_window = nullptr;
};

struct RouteCase {
    const char* name;
    std::function<std::unique_ptr<FrontProgram>()> front;
    const char* route;             // the label of the route that answers
    const char* windowInFront;     // the class that the report names for the window in front
};

void PrintTo(const RouteCase& c, std::ostream* out) { *out << c.name; }

const RouteCase kRouteCases[] = {
    {"CaretObject", [] { return std::make_unique<CaretWindowInFront>(false); }, "caret object",
     "OrvaneFixtureCaretWindow"},
    {"SystemCaret", [] { return std::make_unique<CaretWindowInFront>(true); }, "system caret",
     "OrvaneFixtureCaretWindow"},
    {"Console", [] { return std::make_unique<ConsoleInFront>(); }, "console", "ConsoleWindowClass"},
};

class DiagnosisTest : public ProgramScenario {
protected:
    void SetUp() override {
        ProgramScenario::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A folder of this test's own takes the place of the temporary folder for the programs
        // it starts.
        wchar_t temp[MAX_PATH] = {};
        ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
        static int count = 0;
        m_folder = std::wstring(temp) + L"orvane-diagnosis-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                   std::to_wstring(++count);
        ASSERT_TRUE(CreateDirectoryW(m_folder.c_str(), nullptr));
        for (const wchar_t* name : {L"TMP", L"TEMP"}) {
            m_savedEnvironment[name] = GetEnvironment(name);
            SetEnvironmentVariableW(name, m_folder.c_str());
        }
        m_foregroundBefore = GetForegroundWindow();
    }
    void TearDown() override {
        if (m_diagnosis) m_diagnosis->Terminate();
        m_front.reset();
        ProgramScenario::TearDown();
        for (const auto& [name, value] : m_savedEnvironment)
            SetEnvironmentVariableW(name.c_str(), value ? value->c_str() : nullptr);
        if (!m_folder.empty()) {
            for (const std::wstring& file : FilesIn(m_folder)) DeleteFileW((m_folder + L"\\" + file).c_str());
            RemoveDirectoryW(m_folder.c_str());
        }
        if (m_foregroundBefore && IsWindow(m_foregroundBefore)) SetForegroundWindow(m_foregroundBefore);
    }

    std::wstring ReportPath() const { return m_folder + L"\\" + kReportName; }

    // Waits for the message of process `processId`, reads what the diagnosis left while it is
    // shown, and closes it.
    std::optional<Diagnosis> AwaitDiagnosis(DWORD processId) {
        const HWND box = WaitForShownDialog(processId, nullptr, m_dialog);
        if (!box) return std::nullopt;
        Diagnosis d{ReadFileBytes(ReportPath()), ClipboardText(), MessageText(box)};
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        if (!WaitUntil([&] { return !IsWindow(box); })) return std::nullopt;
        return d;
    }

    // The report's text, after checking that the file starts with the byte-order mark, the
    // clipboard holds the same text, the message names the file and no temporary file is left.
    std::string CheckedReport(const Diagnosis& d) {
        EXPECT_EQ(d.file.substr(0, 3), "\xEF\xBB\xBF");
        const std::string report = d.file.size() >= 3 ? d.file.substr(3) : std::string();
        EXPECT_NE(report.find("Orvane diagnosis report\r\n"), std::string::npos);
        EXPECT_EQ(testing_support::Utf8(d.clipboard.value_or(L"")), report) << "the clipboard";
        EXPECT_NE(d.message.find(ReportPath()), std::wstring::npos) << testing::PrintToString(d.message);
        EXPECT_EQ(FilesIn(m_folder), std::vector<std::wstring>{kReportName});
        return report;
    }

    std::unique_ptr<FrontProgram> m_front;
    std::optional<ChildProcess> m_diagnosis;
    std::wstring m_folder;
    std::map<std::wstring, std::optional<std::wstring>> m_savedEnvironment;
    HWND m_foregroundBefore = nullptr;
};

class DiagnosisCommandTest : public DiagnosisTest, public testing::WithParamInterface<RouteCase> {};

TEST_P(DiagnosisCommandTest, BesideARunningCopyNamesTheRouteThatFoundTheCaret) {
    const RouteCase& c = GetParam();
    // Detached, as a program started with Windows: a process with a console cannot attach to
    // another.
    ASSERT_NO_FATAL_FAILURE(StartProgramAndFindItsWindows(DETACHED_PROCESS));
    const auto storeBefore = m_store->Values();
    m_front = c.front();
    ASSERT_TRUE(m_front->Start());

    m_diagnosis = ChildProcess::Start(ProgramPath(), L"/diagnose 0", L"", DETACHED_PROCESS);
    ASSERT_TRUE(m_diagnosis);
    const std::optional<Diagnosis> d = AwaitDiagnosis(m_diagnosis->Id());
    ASSERT_TRUE(d) << "no message";
    EXPECT_EQ(m_diagnosis->WaitForExit(kDeadlineMs), 0u);

    const std::string report = CheckedReport(*d);
    EXPECT_TRUE(AnsweredAt(ReportValue(report, std::string("  ") + c.route), m_front->CaretRect())) << report;
    EXPECT_EQ(ReportValue(report, "  classes"), c.windowInFront) << report;
    // Every route has its line; no window title is written.
    for (const char* route : {"  system caret", "  caret object", "  UI Automation", "  console"})
        EXPECT_FALSE(ReportValue(report, route).empty()) << route;
    EXPECT_EQ(report.find("fixture"), std::string::npos) << "a window title";

    // The running copy runs on, its settings untouched.
    EXPECT_TRUE(m_program->IsRunning());
    EXPECT_EQ(m_store->Values(), storeBefore);
}

INSTANTIATE_TEST_SUITE_P(Routes, DiagnosisCommandTest, testing::ValuesIn(kRouteCases),
                         [](const testing::TestParamInfo<RouteCase>& param) { return param.param.name; });

TEST_F(DiagnosisTest, TheCommandLinesWaitShowsANoteThatLeavesTheWindowInFront) {
    m_front = std::make_unique<CaretWindowInFront>(false);
    ASSERT_TRUE(m_front->Start());
    m_diagnosis = ChildProcess::Start(ProgramPath(), L"-diagnose 2", L"", DETACHED_PROCESS);
    ASSERT_TRUE(m_diagnosis);
    ASSERT_TRUE(WaitForWindow(kNoteClass, m_diagnosis->Id()));
    EXPECT_EQ(GetForegroundWindow(), m_front->Window());
    const std::optional<Diagnosis> d = AwaitDiagnosis(m_diagnosis->Id());
    ASSERT_TRUE(d);
    EXPECT_EQ(m_diagnosis->WaitForExit(kDeadlineMs), 0u);
    EXPECT_TRUE(AnsweredAt(ReportValue(CheckedReport(*d), "  caret object"), m_front->CaretRect()));
    // Nothing of the program was left: no settings written.
    EXPECT_TRUE(m_store->Values().empty());
}

TEST_F(DiagnosisTest, TheTrayMenuItemMakesOneReportAtATimeWithoutHoldingUpTheProgram) {
    ASSERT_NO_FATAL_FAILURE(StartProgramAndFindItsWindows());
    m_front = std::make_unique<CaretWindowInFront>(false);
    ASSERT_TRUE(m_front->Start());
    auto probe = Probe::Install(ProbeDllPath());
    ASSERT_TRUE(probe);

    // The menu has the item, between Quit and Settings: the second Down key selects it.
    ASSERT_TRUE(PostMessageW(m_dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));
    HWND menu = WaitForPopupMenu(m_program->Id());
    ASSERT_TRUE(menu);
    const auto items = probe->MenuItems(menu);
    ASSERT_TRUE(items && items->size() == 3) << testing::PrintToString(items);
    EXPECT_EQ((*items)[1], (MenuItem{kDiagnose, L"Diagnose the window in front...", false}));
    for (int down = 0; down < 2; ++down) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);

    // The note tells the user to click into the program in question, who does so.
    const HWND note = WaitForWindow(kNoteClass, m_program->Id());
    ASSERT_TRUE(note);
    SetForegroundWindow(m_front->Window());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_front->Window(); }));
    // Meanwhile the program goes on: its menu opens, and a second choice of the item does nothing.
    ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kDiagnose, 0));
    ASSERT_TRUE(PostMessageW(m_dialog, TrayCallbackMessage(), 1, WM_RBUTTONUP));
    menu = WaitForPopupMenu(m_program->Id());
    ASSERT_TRUE(menu);
    PostMessageW(menu, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(WaitUntil([&] { return !IsWindow(menu) || !IsShown(menu); }));
    SetForegroundWindow(m_front->Window());
    ASSERT_TRUE(WaitUntil([&] { return GetForegroundWindow() == m_front->Window(); }));
    for (HWND shown : TopLevelWindows(kNoteClass, m_program->Id())) EXPECT_EQ(shown, note);

    const std::optional<Diagnosis> d = AwaitDiagnosis(m_program->Id());
    ASSERT_TRUE(d) << "no message";
    const std::string report = CheckedReport(*d);
    EXPECT_TRUE(AnsweredAt(ReportValue(report, "  caret object"), m_front->CaretRect())) << report;
    EXPECT_EQ(ReportValue(report, "  classes"), "OrvaneFixtureCaretWindow") << report;

    // Once its message is closed, the item works again, and only the new report is under way: the
    // second choice started none.
    ASSERT_TRUE(PostMessageW(m_dialog, WM_COMMAND, kDiagnose, 0));
    ASSERT_TRUE(WaitUntil([&] { return TopLevelWindows(kNoteClass, m_program->Id()).size() == 1; }));
    EXPECT_TRUE(ShownDialogs(m_program->Id()).empty());
    EXPECT_TRUE(m_program->IsRunning());
}

}  // namespace
}  // namespace e2e
