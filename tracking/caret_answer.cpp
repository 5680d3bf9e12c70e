/*
 * Turns the outcome of one caret question into two things: whether another route is still worth
 * asking, and wording for the report.
 */
#include "tracking/caret_answer.h"

bool MayAskNextRoute(CaretAnswerWhy why) {
    switch (why) {
    case CaretAnswerWhy::NoObject:
    case CaretAnswerWhy::NoCaret:
    case CaretAnswerWhy::NoHeight: return true;
    // Found ends up here too, as do the reasons from NoClient on, so a new enumerator stops the
    // search until it is listed above.
    default: return false;
    }
}

std::string_view DescribeCaretAnswer(CaretAnswerWhy why) {
    switch (why) {
    case CaretAnswerWhy::Found: return "answered";
    case CaretAnswerWhy::Refused: return "not asked: the window's process runs at a higher integrity level (privilege isolation)";
    case CaretAnswerWhy::Hung: return "not asked: the system counts the window as hung";
    case CaretAnswerWhy::TimedOut: return "no answer in time (time-out)";
    case CaretAnswerWhy::NoObject: return "the window serves no object for it";
    case CaretAnswerWhy::NoCaret: return "answered without a caret";
    case CaretAnswerWhy::NoHeight: return "answered with a caret of no height";
    case CaretAnswerWhy::NoClient: return "no UI Automation client on this system";
    case CaretAnswerWhy::NoFocusedElement: return "no focused element";
    case CaretAnswerWhy::OtherProcess: return "the focused element belongs to another process";
    case CaretAnswerWhy::NoTextPattern: return "the focused element serves no text pattern";
    }
    // Reached only by a value outside the listed ones. The views point at literals, so they never
    // dangle.
    return "unknown";
}
