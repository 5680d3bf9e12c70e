/*
 * Turns the gathered facts into the report's text and does nothing else: no system calls, no
 * shared state. DiagnosisReportText builds one string from top to bottom, with Heading and Line
 * fixing the layout and the Describe functions wording single values. Facts that could not be
 * found are written out as unknown or missing, so a gap is visible to the reader.
 */
#include "app/diagnosis_report.h"

#include <cstdio>

namespace {

constexpr char kEol[] = "\r\n";
// Where the values of the labelled lines begin.
constexpr size_t kValueColumn = 20;

// Digits is the least number of digits, filled with zeros: 0x409 with 8 gives 0x00000409. A longer
// value is printed in full, and a 64-bit one still fits the buffer.
std::string Hex(uint64_t value, int digits) {
    char text[24];
    std::snprintf(text, sizeof(text), "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

// Gives the corners and then the size, as in "(10, 20)-(12, 36), 2 x 16". Coordinates may be
// negative on monitors left of or above the primary one.
std::string RectText(const ScreenRect& rc) {
    return "(" + std::to_string(rc.left) + ", " + std::to_string(rc.top) + ")-(" + std::to_string(rc.right) +
           ", " + std::to_string(rc.bottom) + "), " + std::to_string(rc.right - rc.left) + " x " +
           std::to_string(rc.bottom - rc.top);
}

void Line(std::string& out, int indent, const std::string& label, const std::string& value) {
    std::string line(static_cast<size_t>(indent), ' ');
    line += label + ":";
    // Fills up to the value column: "  classes:" has 10 characters and gets 10 spaces. A label
    // that reaches the column still gets one space, so it never runs into its value.
    line.append(line.size() < kValueColumn ? kValueColumn - line.size() : 1, ' ');
    out += line + value + kEol;
}

void Heading(std::string& out, const std::string& text) {
    out += kEol;
    out += text + kEol;
}

std::string DescribeAwareness(DpiAwareness awareness) {
    switch (awareness) {
    case DpiAwareness::NotReported: return "not reported by this system";
    case DpiAwareness::Invalid: return "invalid";
    case DpiAwareness::Unaware: return "unaware (the system scales the window)";
    case DpiAwareness::System: return "system DPI aware";
    case DpiAwareness::PerMonitor: return "per monitor";
    case DpiAwareness::PerMonitorV2: return "per monitor (v2)";
    }
    // Reached when the value is none of the enumerators above.
    return "unknown";
}

// Innermost class first, as DescribeWindow collected them: "Edit < Notepad".
std::string ClassChain(const std::vector<std::string>& chain) {
    if (chain.empty()) return "(unknown)";
    std::string text;
    for (const std::string& name : chain) text += (text.empty() ? "" : " < ") + name;
    return text;
}

void WindowSection(std::string& out, const std::string& title, const DiagnosisWindow& window) {
    Heading(out, title);
    // The other fields hold nothing but defaults then, and printing them would look like real
    // answers.
    if (!window.present) {
        Line(out, 2, "window", "none");
        return;
    }
    Line(out, 2, "classes", ClassChain(window.classChain));
    Line(out, 2, "process", (window.processFile.empty() ? std::string("(name unknown)") : window.processFile) +
                                ", id " + std::to_string(window.processId) + ", thread " +
                                std::to_string(window.threadId));
    Line(out, 2, "integrity level", DescribeIntegrity(window.integrity));
    Line(out, 2, "DPI awareness", DescribeAwareness(window.awareness) + ", drawn for " +
                                      std::to_string(window.dpi) + " DPI");
}

// Gives the handle, the language if known, and where the layout came from. A missing handle still
// names its source, as in "none found, from the console's layout name".
std::string DescribeLayout(const DiagnosisLayout& layout) {
    if (layout.source == LayoutSource::None) return "none (no window in front)";
    std::string text = layout.hkl ? Hex(layout.hkl, 8) : std::string("none found");
    if (layout.hkl && !layout.language.empty()) text += ", " + layout.language;
    switch (layout.source) {
    case LayoutSource::FocusThread:
        text += ", from thread " + std::to_string(layout.threadId) + " (the focused window's)";
        break;
    case LayoutSource::WindowThread:
        text += ", from thread " + std::to_string(layout.threadId) + " (the window in front's)";
        break;
    case LayoutSource::Console: text += ", from the console's layout name"; break;
    case LayoutSource::None: break;
    }
    return text;
}

std::string WindowsText(const DiagnosisFacts& facts) {
    std::string text = std::to_string(facts.windowsMajor) + "." + std::to_string(facts.windowsMinor) + " build " +
                       std::to_string(facts.windowsBuild);
    // Tests whether there is a revision, not its value: build 100 with revision 0 reads "100.0",
    // and without one just "100".
    if (facts.windowsRevision) text += "." + std::to_string(*facts.windowsRevision);
    if (!facts.wineVersion.empty()) text += " (Wine " + facts.wineVersion + ")";
    return text;
}

}  // namespace

// A level that matches none of the names is printed as its bare number, so unusual levels are not
// lost.
std::string DescribeIntegrity(std::optional<IntegrityLevel> level) {
    if (!level) return "unknown";
    const char* name = nullptr;
    switch (*level) {
    case integrity::kUntrusted: name = "untrusted"; break;
    case integrity::kLow: name = "low"; break;
    case integrity::kMedium: name = "medium"; break;
    case integrity::kMediumPlus: name = "medium plus"; break;
    case integrity::kHigh: name = "high (run as administrator)"; break;
    case integrity::kSystem: name = "system"; break;
    default: break;
    }
    const std::string value = Hex(*level, 4);
    return name ? std::string(name) + " (" + value + ")" : value;
}

std::string DescribeRoute(const DiagnosisRoute& route) {
    std::string text;
    // A rectangle wins, then the route's own reason, then the general wording for the answer. A
    // route that sets why therefore replaces that general wording.
    if (route.answer.Found() && route.asked)
        text = "answered " + RectText(route.answer.rect);
    else if (!route.why.empty())
        text = route.why;
    else
        text = std::string(DescribeCaretAnswer(route.answer.why));
    // A measured 0 ms is printed too; the time is left out for routes that were refused or did not
    // apply.
    if (route.milliseconds) text += ", in " + std::to_string(*route.milliseconds) + " ms";
    return text;
}

std::string DiagnosisReportText(const DiagnosisFacts& facts) {
    std::string out = "Orvane diagnosis report";
    out += kEol;
    // This is a promise to the user: adding a window title or typed text to any section would make
    // it untrue.
    out += "Send this file with your problem report. It names windows by their class and programs by "
           "their file name; it holds no window titles and nothing typed.";
    out += kEol;
    out += kEol;
    Line(out, 0, "Orvane", facts.orvaneVersion + ", integrity level " + DescribeIntegrity(facts.orvaneIntegrity));
    Line(out, 0, "Windows", WindowsText(facts));
    Line(out, 0, "Screen reader flag",
         !facts.screenReaderFlag ? "unknown" : (*facts.screenReaderFlag ? "on" : "off"));

    Heading(out, "Monitors");
    if (facts.monitors.empty()) Line(out, 2, "monitors", "none found");
    for (size_t i = 0; i < facts.monitors.size(); ++i) {
        const DiagnosisMonitor& m = facts.monitors[i];
        std::string value = RectText(m.bounds) + ", work area " + RectText(m.workArea) + ", ";
        // 96 DPI is 100 %, and the added 48 rounds to the nearest whole number: 110 DPI gives
        // 11048 / 96 = 115 %, where plain division would give 114 %.
        value += m.dpi ? std::to_string(*m.dpi) + " DPI (" + std::to_string((*m.dpi * 100 + 48) / 96) + " %)"
                       : std::string("DPI per monitor not reported");
        Line(out, 2, std::to_string(i + 1) + (m.primary ? " (primary)" : ""), value);
    }

    WindowSection(out, "Window in front", facts.foreground);
    WindowSection(out, "Focused window", facts.focus);

    Heading(out, "Keyboard layout");
    Line(out, 2, "layout", DescribeLayout(facts.layout));

    // Uses the same test as the choice of integrity level in GatherDiagnosisFacts; the two should
    // change together.
    Heading(out, facts.focus.present ? "Caret routes, asked of the focused window"
                                     : "Caret routes, asked of the window in front");
    for (const DiagnosisRoute& route : facts.routes) Line(out, 2, route.name, DescribeRoute(route));
    // The lines above keep a fixed order, so this note is what tells the reader that UI Automation
    // comes first for such a window.
    if (facts.uiAutomationFirst)
        Line(out, 2, "note", "this window's class serves its caret only through UI Automation: it is asked first");
    return out;
}
