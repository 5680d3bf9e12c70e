#pragma once
// The diagnosis report a user sends with a problem report: what the system and the window in
// front tell about the caret and the layout, as plain text. It names windows by their classes
// and programs by their file names, never by a title or a text someone typed.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tracking/caret_answer.h"
#include "tracking/integrity_level.h"
#include "tracking/screen_rect.h"

struct DiagnosisMonitor {
    ScreenRect bounds;
    ScreenRect workArea;
    bool primary = false;
    std::optional<uint32_t> dpi;  // none where the system has no DPI per monitor
};

// A window's DPI awareness as the system reports it for the window.
enum class DpiAwareness : uint8_t {
    NotReported,  // the system has no awareness per window (before Windows 10 1607)
    Invalid,
    Unaware,
    System,
    PerMonitor,
    PerMonitorV2,
};

struct DiagnosisWindow {
    bool present = false;
    // UTF-8 class names, the window's own first, up to its top-level window.
    std::vector<std::string> classChain;
    uint32_t processId = 0;
    uint32_t threadId = 0;
    std::string processFile;  // UTF-8 file name; empty when the system does not tell
    std::optional<IntegrityLevel> integrity;
    DpiAwareness awareness = DpiAwareness::NotReported;
    uint32_t dpi = 0;  // the DPI the window is drawn for
};

enum class LayoutSource : uint8_t {
    None,           // no window in front
    FocusThread,    // the thread of the window with the keyboard focus
    WindowThread,   // the thread of the window in front (no focus window of another thread)
    Console,        // the console's layout name, read by attaching to it
};

struct DiagnosisLayout {
    uint64_t hkl = 0;      // 0: none found
    std::string language;  // "en-US (English)"; empty when unknown
    LayoutSource source = LayoutSource::None;
    uint32_t threadId = 0;  // for the thread sources
};

// One way of finding the caret and what it gave.
struct DiagnosisRoute {
    std::string name;
    bool asked = true;  // false: not this window's route at all (`why` says why)
    CaretAnswer answer;
    std::string why;  // said instead of the answer's own reason when set
    std::optional<uint32_t> milliseconds;
};

struct DiagnosisFacts {
    std::string orvaneVersion;
    std::optional<IntegrityLevel> orvaneIntegrity;
    uint32_t windowsMajor = 0, windowsMinor = 0, windowsBuild = 0;
    std::optional<uint32_t> windowsRevision;  // the update build revision, where the registry has it
    std::string wineVersion;                  // empty on Windows
    std::optional<bool> screenReaderFlag;
    std::vector<DiagnosisMonitor> monitors;
    DiagnosisWindow foreground;
    DiagnosisWindow focus;
    DiagnosisLayout layout;
    std::vector<DiagnosisRoute> routes;
    bool uiAutomationFirst = false;  // the window's class serves its caret only through UI Automation
};

// The report in UTF-8 with Windows line ends.
std::string DiagnosisReportText(const DiagnosisFacts& facts);

// Parts of the report, for its tests.
std::string DescribeIntegrity(std::optional<IntegrityLevel> level);
std::string DescribeRoute(const DiagnosisRoute& route);
