#pragma once
// Where each UI Automation method this program declares with its parameters
// (tracking/uia_interfaces.h) sits in its interface's table of methods, in the order of
// Microsoft's IDL (UIAutomationClient.idl): IUnknown's three methods take places 0 to 2, and an
// interface's own methods follow all of its base's. The native lane checks the places against
// Wine's copy of the IDL, which declares IUIAutomation, IUIAutomation2 and IUIAutomationElement
// in full (the text interfaces it only names, so their places come from Microsoft's
// documentation alone); the Windows lane calls each method through the declarations and checks
// the place the call took.
#include <string_view>

namespace uia_slots {

struct Slot {
    std::string_view interfaceName;
    std::string_view method;  // "get_X" and "put_X" for the IDL's [propget] and [propput] X
    int index;
};

inline constexpr Slot kSlots[] = {
    {"IUIAutomation", "ElementFromHandle", 6},
    {"IUIAutomation", "GetFocusedElement", 8},
    // After IUIAutomation's 3 + 55.
    {"IUIAutomation2", "get_AutoSetFocus", 58},
    {"IUIAutomation2", "put_AutoSetFocus", 59},
    {"IUIAutomation2", "get_ConnectionTimeout", 60},
    {"IUIAutomation2", "put_ConnectionTimeout", 61},
    {"IUIAutomation2", "get_TransactionTimeout", 62},
    {"IUIAutomation2", "put_TransactionTimeout", 63},
    {"IUIAutomationElement", "GetCurrentPatternAs", 14},
    {"IUIAutomationElement", "get_CurrentProcessId", 20},
    {"IUIAutomationElement", "get_CurrentClassName", 30},
    {"IUIAutomationElement", "get_CurrentNativeWindowHandle", 36},
    {"IUIAutomationTextPattern", "GetSelection", 5},
    // After IUIAutomationTextPattern's 3 + 6.
    {"IUIAutomationTextPattern2", "GetCaretRange", 10},
    {"IUIAutomationTextRange", "Clone", 3},
    {"IUIAutomationTextRange", "GetBoundingRectangles", 10},
    {"IUIAutomationTextRange", "MoveEndpointByUnit", 14},
    {"IUIAutomationTextRangeArray", "get_Length", 3},
    {"IUIAutomationTextRangeArray", "GetElement", 4},
};

// The interfaces' identifiers, as the IDL writes them.
struct InterfaceId {
    std::string_view interfaceName;
    std::string_view iid;
};

inline constexpr InterfaceId kInterfaceIds[] = {
    {"IUIAutomation", "30cbe57d-d9d0-452a-ab13-7ac5ac4825ee"},
    {"IUIAutomation2", "34723aff-0c9d-49d0-9896-7ab52df8cd8a"},
    {"IUIAutomationElement", "d22108aa-8ac5-49a5-837b-37bbb3d7591e"},
    {"IUIAutomationTextPattern", "32eba289-3583-42c9-9c59-3b6d9a1e9b6a"},
    {"IUIAutomationTextPattern2", "506a921a-fcc9-409f-b23b-37eb74106872"},
    {"IUIAutomationTextRange", "a543cc6a-f4ae-494b-8239-c814481187a8"},
    {"IUIAutomationTextRangeArray", "ce4ae76a-e717-4c98-81ea-47371d028eb6"},
};

// The interfaces Wine's IDL declares in full: the native lane checks these.
inline constexpr std::string_view kInWinesIdl[] = {"IUIAutomation", "IUIAutomation2", "IUIAutomationElement"};

}  // namespace uia_slots
