#pragma once
// How a question to one route for a caret ended, for choosing the next route and for the
// diagnosis report.
#include <cstdint>
#include <optional>
#include <string_view>

#include "tracking/screen_rect.h"

enum class CaretAnswerWhy : uint8_t {
    Found,             // the route gave a caret with a height
    Refused,           // a process of higher integrity: the system would refuse the question
    Hung,              // the system counts the window as hung: not asked
    TimedOut,          // no answer within the deadline, or the call was cancelled
    NoObject,          // the window serves nothing for this route
    NoCaret,           // the route answered, without a caret (a failed call, no range, S_FALSE)
    NoHeight,          // a caret rectangle without height
    NoClient,          // no UI Automation client on this system
    NoFocusedElement,  // UI Automation knows no focused element
    OtherProcess,      // the focused element belongs to another process than the window's
    NoTextPattern,     // the focused element serves no text
};

struct CaretAnswer {
    CaretAnswerWhy why = CaretAnswerWhy::NoCaret;
    ScreenRect rect;  // Found
    bool operator==(const CaretAnswer&) const = default;
    bool Found() const { return why == CaretAnswerWhy::Found; }
};

// A route that answered at once without a caret leaves the next route worth asking; one that
// hung, timed out or was refused does not: the next would wait on, or be refused by, the same
// application.
bool MayAskNextRoute(CaretAnswerWhy why);
// A few words for the diagnosis report.
std::string_view DescribeCaretAnswer(CaretAnswerWhy why);
