// The diagnosis report: its text from the facts, the command line that asks for it, and the file
// it is saved to.
#include "app/diagnosis_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/diagnosis_command.h"
#include "app/report_file.h"
#include "tests/unit/test_support.h"

using namespace testing_support;

namespace {

// Ends every line with CR LF, the last one included; an empty string becomes a blank line.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// Facts for a medium-level program looking at a high-level window, with a second monitor at
// negative coordinates left of the primary one. Tests that need the unknown or missing values
// start from an empty DiagnosisFacts instead.
DiagnosisFacts EditorFacts() {
    DiagnosisFacts facts;
    facts.orvaneVersion = "1.2.3";
    facts.orvaneIntegrity = integrity::kMedium;
    facts.windowsMajor = 10;
    facts.windowsMinor = 0;
    facts.windowsBuild = 22631;
    facts.windowsRevision = 4317;
    facts.screenReaderFlag = true;
    facts.monitors = {{{0, 0, 2560, 1440}, {0, 0, 2560, 1392}, true, 144},
                      {{-1920, 200, 0, 1280}, {-1920, 200, 0, 1240}, false, 96}};
    facts.foreground = {true, {"Notepad"}, 4242, 77, "notepad.exe", integrity::kHigh, DpiAwareness::PerMonitorV2, 144};
    // The classes run from the focused window outwards to the top one; the report joins them with
    // " < ". The thread differs from the foreground window's, 78 against 77, so a mix-up of the
    // two would show in the text.
    facts.focus = {true, {"RichEditD2DPT", "NotepadTextBox", "Notepad"}, 4242, 78, "notepad.exe",
                   integrity::kHigh, DpiAwareness::PerMonitorV2, 144};
    facts.layout = {0xF0A80422, "uk-UA (Ukrainian)", LayoutSource::FocusThread, 78};
    // The four entries cover a reason with a time, a refusal without one, a found rectangle, and a
    // route that does not apply. A missing time leaves out the "in N ms" ending, while 0 is still
    // printed as "in 0 ms".
    facts.routes = {
        {"system caret", true, {CaretAnswerWhy::NoCaret}, "the window's thread has no system caret", 0},
        {"caret object", true, {CaretAnswerWhy::Refused}, "", std::nullopt},
        {"UI Automation", true, {CaretAnswerWhy::Found, {300, 400, 302, 421}}, "", 31},
        {"console", false, {CaretAnswerWhy::NoObject}, "not a console window", std::nullopt},
    };
    facts.uiAutomationFirst = true;
    return facts;
}

// Compares the whole report, so order, blank lines and padding count too: values start in column
// 21 under each heading. Sizes and percentages are derived from the facts: (-1920, 200)-(0, 1280)
// gives 1920 x 1080, and 144 DPI over 96 gives 150 %.
TEST(DiagnosisReportTest, SaysEveryFactInItsPlace) {
    EXPECT_EQ(DiagnosisReportText(EditorFacts()),
              Lines({
                  "Orvane diagnosis report",
                  "Send this file with your problem report. It names windows by their class and programs by "
                  "their file name; it holds no window titles and nothing typed.",
                  "",
                  "Orvane:             1.2.3, integrity level medium (0x2000)",
                  "Windows:            10.0 build 22631.4317",
                  "Screen reader flag: on",
                  "",
                  "Monitors",
                  "  1 (primary):      (0, 0)-(2560, 1440), 2560 x 1440, work area (0, 0)-(2560, 1392), 2560 x 1392, "
                  "144 DPI (150 %)",
                  "  2:                (-1920, 200)-(0, 1280), 1920 x 1080, work area (-1920, 200)-(0, 1240), 1920 x "
                  "1040, 96 DPI (100 %)",
                  "",
                  "Window in front",
                  "  classes:          Notepad",
                  "  process:          notepad.exe, id 4242, thread 77",
                  "  integrity level:  high (run as administrator) (0x3000)",
                  "  DPI awareness:    per monitor (v2), drawn for 144 DPI",
                  "",
                  "Focused window",
                  "  classes:          RichEditD2DPT < NotepadTextBox < Notepad",
                  "  process:          notepad.exe, id 4242, thread 78",
                  "  integrity level:  high (run as administrator) (0x3000)",
                  "  DPI awareness:    per monitor (v2), drawn for 144 DPI",
                  "",
                  "Keyboard layout",
                  "  layout:           0xF0A80422, uk-UA (Ukrainian), from thread 78 (the focused window's)",
                  "",
                  "Caret routes, asked of the focused window",
                  "  system caret:     the window's thread has no system caret, in 0 ms",
                  "  caret object:     not asked: the window's process runs at a higher integrity level "
                  "(privilege isolation)",
                  "  UI Automation:    answered (300, 400)-(302, 421), 2 x 21, in 31 ms",
                  "  console:          not a console window",
                  "  note:             this window's class serves its caret only through UI Automation: it is "
                  "asked first",
              }));
}

// Leaves most facts unset and looks for fragments rather than the full text. With no revision set
// the build stands alone as 7601, and with no focused window the caret heading names the window in
// front.
TEST(DiagnosisReportTest, SaysWhatIsUnknownOrMissing) {
    DiagnosisFacts facts;
    facts.orvaneVersion = "1.0.0";
    facts.windowsMajor = 6;
    facts.windowsMinor = 1;
    facts.windowsBuild = 7601;
    facts.wineVersion = "8.0";
    facts.monitors = {{{0, 0, 1024, 768}, {0, 0, 1024, 738}, true, std::nullopt}};
    const std::string text = DiagnosisReportText(facts);
    for (const char* expected : {
             "Orvane:             1.0.0, integrity level unknown\r\n",
             "Windows:            6.1 build 7601 (Wine 8.0)\r\n",
             "Screen reader flag: unknown\r\n",
             "work area (0, 0)-(1024, 738), 1024 x 738, DPI per monitor not reported\r\n",
             "Window in front\r\n  window:           none\r\n",
             "Focused window\r\n  window:           none\r\n",
             "  layout:           none (no window in front)\r\n",
             "Caret routes, asked of the window in front\r\n",
         })
        EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

// The layout value is printed with at least eight hex digits: 0x0000000004070407 becomes
// 0x04070407, while a value with its upper half set keeps all sixteen. An empty name is dropped
// along with its comma, a zero layout reads "none found", and the console source names no thread.
TEST(DiagnosisReportTest, NamesTheLayoutAndWhereItCameFrom) {
    struct Case {
        DiagnosisLayout layout;
        const char* text;
    };
    const Case cases[] = {
        {{0x04090409, "en-US (English)", LayoutSource::WindowThread, 12},
         "0x04090409, en-US (English), from thread 12 (the window in front's)"},
        {{0x04190419, "ru-RU (Russian)", LayoutSource::Console, 0}, "0x04190419, ru-RU (Russian), from the console's layout name"},
        {{0, "", LayoutSource::Console, 0}, "none found, from the console's layout name"},
        {{0x0000000004070407ull, "", LayoutSource::FocusThread, 5}, "0x04070407, from thread 5 (the focused window's)"},
        {{0xFFFFFFFFF0020409ull, "en-US (English)", LayoutSource::FocusThread, 5},
         "0xFFFFFFFFF0020409, en-US (English), from thread 5 (the focused window's)"},
    };
    for (const Case& c : cases) {
        DiagnosisFacts facts;
        facts.layout = c.layout;
        // The search includes the label and the line end, so extra text after the expected value
        // would fail as well.
        EXPECT_NE(DiagnosisReportText(facts).find("  layout:           " + std::string(c.text) + "\r\n"), std::string::npos)
            << c.text;
    }
}

// A detail text takes the place of the standard sentence for the answer: NoObject alone says the
// window serves no object, but with a detail it reads "not a console window". The time is added
// after either form when there is one. A found rectangle gets its size from its edges, so (-5,
// 10)-(-4, 30) is 1 x 20.
TEST(DiagnosisReportTest, DescribesEachRouteByItsAnswerOrItsReason) {
    struct Case {
        DiagnosisRoute route;
        const char* text;
    };
    const Case cases[] = {
        {{"", true, {CaretAnswerWhy::Found, {-5, 10, -4, 30}}, "", 250}, "answered (-5, 10)-(-4, 30), 1 x 20, in 250 ms"},
        {{"", true, {CaretAnswerWhy::TimedOut}, "", 251}, "no answer in time (time-out), in 251 ms"},
        {{"", true, {CaretAnswerWhy::NoObject}, "", 3}, "the window serves no object for it, in 3 ms"},
        {{"", true, {CaretAnswerWhy::NoClient}, "", 0}, "no UI Automation client on this system, in 0 ms"},
        {{"", true, {CaretAnswerWhy::Hung}, "", std::nullopt}, "not asked: the system counts the window as hung"},
        {{"", false, {CaretAnswerWhy::NoObject}, "not a console window", std::nullopt}, "not a console window"},
        {{"", true, {CaretAnswerWhy::NoCaret}, "could not attach to its console (error 5)", 1},
         "could not attach to its console (error 5), in 1 ms"},
    };
    for (const Case& c : cases) EXPECT_EQ(DescribeRoute(c.route), c.text);
}

// A name is given for an exact level, not for a range: 0x2010 lies between medium and medium plus
// and is shown as a bare number. Known levels keep four hex digits, even for zero.
TEST(DiagnosisReportTest, NamesTheIntegrityLevels) {
    EXPECT_EQ(DescribeIntegrity(std::nullopt), "unknown");
    EXPECT_EQ(DescribeIntegrity(integrity::kUntrusted), "untrusted (0x0000)");
    EXPECT_EQ(DescribeIntegrity(integrity::kLow), "low (0x1000)");
    EXPECT_EQ(DescribeIntegrity(integrity::kMediumPlus), "medium plus (0x2100)");
    EXPECT_EQ(DescribeIntegrity(integrity::kSystem), "system (0x4000)");
    EXPECT_EQ(DescribeIntegrity(0x2010), "0x2010");
}

// The switch must be the first argument, with / or - in front and in any letter case; otherwise
// the result is empty, which differs from 0 seconds. A number from 0 to 60 directly after it is
// taken, quoted or with leading zeros. Anything else there, such as 61, -1, 3s or x, gives the
// default of 5, and a later argument does not replace it.
TEST(DiagnosisCommandTest, TakesTheSwitchAndItsSecondsElseTheDefault) {
    struct Case {
        const wchar_t* line;
        std::optional<int> seconds;
    };
    const Case cases[] = {
        {L"/diagnose", 5},           {L"-diagnose", 5},          {L"/DIAGNOSE 0", 0},
        {L"-Diagnose 60", 60},       {L"  /diagnose\t12  ", 12}, {L"\"/diagnose\" \"7\"", 7},
        {L"/diagnose 007", 7},       {L"/diagnose 61", 5},       {L"/diagnose -1", 5},
        {L"/diagnose 3s", 5},        {L"/diagnose 4294967301", 5}, {L"/diagnose x 9", 5},
        {L"", std::nullopt},         {L"/settings", std::nullopt}, {L"--diagnose", std::nullopt},
        {L"/diagnosed 3", std::nullopt}, {L"diagnose", std::nullopt}, {L"Orvane.ini /diagnose", std::nullopt},
    };
    for (const Case& c : cases) {
        // PrintToString shows the tab and quotes of a wide command line readably in a failure
        // message.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.line)));
        EXPECT_EQ(DiagnosisCommandSeconds(c.line), c.seconds);
    }
}

// Both saves use the same two paths, so the second must replace the first report and not append to
// it.
TEST(ReportFileTest, WritesTheTextAfterTheByteOrderMarkAndReplacesAnOldReport) {
    TempDir dir;
    const std::wstring path = dir.File(L"report.txt");
    const std::wstring temp = dir.File(L"report.txt.tmp");
    ASSERT_TRUE(SaveReportFile(path, temp, "first\r\n"));
    // The literal is split because a hex escape takes in every hex digit that follows: the f of
    // "first" would otherwise join \xBF.
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "first\r\n");
    ASSERT_TRUE(SaveReportFile(path, temp, "second \xC3\xA9\r\n"));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" "second \xC3\xA9\r\n");
    // The temporary file must not remain beside the report once a save has succeeded.
    EXPECT_FALSE(Exists(temp));
}

// Makes the save fail at two different stages: first when the temporary file is created, then when
// it should take the report's place.
TEST(ReportFileTest, AFailedWriteLeavesTheOldReportAndNoTemporaryFile) {
    TempDir dir;
    const std::wstring path = dir.File(L"report.txt");
    WriteBytes(path, "old");
    // The temporary file cannot be made: its folder does not exist.
    EXPECT_FALSE(SaveReportFile(path, dir.File(L"missing") + L"/report.tmp", "new"));
    // The old content was written without a byte-order mark, so equality shows the file was not
    // rewritten at all.
    EXPECT_EQ(ReadBytes(path), "old");
    // It is made, but cannot take the report's place: a folder stands there.
    const std::wstring blocked = dir.File(L"folder");
    // The folder at the report's path has another folder inside, so it is not empty when the save
    // tries to replace it.
    std::filesystem::create_directories(std::filesystem::path(blocked) / "inside");
    const std::wstring temp = dir.File(L"blocked.tmp");
    EXPECT_FALSE(SaveReportFile(blocked, temp, "new"));
    // Here the temporary file's folder does exist, so a file made there has to be removed again
    // after the failure.
    EXPECT_FALSE(Exists(temp));
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
}

}  // namespace
