// Our declarations of the UI Automation interfaces call each method at the place uia_slots.h
// gives it: every method is called through them on an object whose table entries each record
// their own place.
#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "tests/tracking/uia_slots.h"
#include "tracking/uia_interfaces.h"

namespace {

// An object laid out as COM's: a pointer to a table of methods. Each entry takes only the
// object: under the x64 calling convention the caller owns the arguments, so a call with more of
// them returns here safely.
struct Recorder {
    // The table pointer has to stay the first member, and Recorder must get no virtual functions
    // of its own: a COM call reads the method table's address from the object's first bytes.
    void* const* table;
    // No place is -1, so a call that reached none of the entries cannot match an index in kSlots.
    int called = -1;
};

// One function is instantiated per place, because a call carries nothing that tells which entry it
// went through. The number is fixed in the function itself, and self is the interface pointer As
// made from the recorder, so RecordPlace<14> writes 14 into the recorder it was called on.
template <int Place>
HRESULT STDMETHODCALLTYPE RecordPlace(Recorder* self) {
    self->called = Place;
    return S_OK;
}

// Well past 63, the highest place in kSlots, so a declaration that is some places off still lands
// on a recording entry and fails as a wrong number instead of calling through memory behind the
// table.
constexpr int kPlaces = 128;
// The sequence 0, 1, 2 and so on expands into one initializer per place, so entry i holds the
// address of RecordPlace<i>. The order of the expansion is what ties an entry's position to the
// number it records.
template <int... Places>
constexpr std::array<void*, kPlaces> MakeTable(std::integer_sequence<int, Places...>) {
    return {reinterpret_cast<void*>(&RecordPlace<Places>)...};
}
// One table serves all the recorders: its entries keep no state and write only to the object they
// are called on.
const std::array<void*, kPlaces> kTable = MakeTable(std::make_integer_sequence<int, kPlaces>{});

// No object of type Interface exists here. A virtual call through the returned pointer loads the
// table pointer, takes the entry the declaration's order gives it and passes the recorder as the
// object, which is all the test needs.
template <typename Interface>
Interface* As(Recorder& recorder) {
    return reinterpret_cast<Interface*>(&recorder);
}

// Each method this program declares with its parameters, called through the declarations.
std::map<std::string, std::function<void(Recorder&)>> Calls() {
    // These give the calls out-parameters of the right types. Being static, they need no capture
    // in the lambdas and are still there when the lambdas run, after Calls has returned. The
    // recording entries never write to them.
    static IUIAutomationElement* element;
    static IUIAutomationTextRange* range;
    static IUIAutomationTextRangeArray* ranges;
    static SAFEARRAY* rectangles;
    static void* pattern;
    static BSTR name;
    static UIA_HWND window;
    static BOOL flag;
    static DWORD ms;
    static int number;
    // Each key must be spelled as the test builds it from a Slot: interface name, two colons,
    // method name, with the get_ or put_ prefix kept.
    return {
        {"IUIAutomation::ElementFromHandle", [](Recorder& r) { As<IUIAutomation>(r)->ElementFromHandle(nullptr, &element); }},
        {"IUIAutomation::GetFocusedElement", [](Recorder& r) { As<IUIAutomation>(r)->GetFocusedElement(&element); }},
        {"IUIAutomation2::get_AutoSetFocus", [](Recorder& r) { As<IUIAutomation2>(r)->get_AutoSetFocus(&flag); }},
        {"IUIAutomation2::put_AutoSetFocus", [](Recorder& r) { As<IUIAutomation2>(r)->put_AutoSetFocus(TRUE); }},
        {"IUIAutomation2::get_ConnectionTimeout", [](Recorder& r) { As<IUIAutomation2>(r)->get_ConnectionTimeout(&ms); }},
        {"IUIAutomation2::put_ConnectionTimeout", [](Recorder& r) { As<IUIAutomation2>(r)->put_ConnectionTimeout(1); }},
        {"IUIAutomation2::get_TransactionTimeout", [](Recorder& r) { As<IUIAutomation2>(r)->get_TransactionTimeout(&ms); }},
        {"IUIAutomation2::put_TransactionTimeout", [](Recorder& r) { As<IUIAutomation2>(r)->put_TransactionTimeout(1); }},
        {"IUIAutomationElement::GetCurrentPatternAs",
         [](Recorder& r) { As<IUIAutomationElement>(r)->GetCurrentPatternAs(kUiaTextPatternId, kIidIUIAutomationTextPattern, &pattern); }},
        {"IUIAutomationElement::get_CurrentProcessId", [](Recorder& r) { As<IUIAutomationElement>(r)->get_CurrentProcessId(&number); }},
        {"IUIAutomationElement::get_CurrentClassName", [](Recorder& r) { As<IUIAutomationElement>(r)->get_CurrentClassName(&name); }},
        {"IUIAutomationElement::get_CurrentNativeWindowHandle",
         [](Recorder& r) { As<IUIAutomationElement>(r)->get_CurrentNativeWindowHandle(&window); }},
        {"IUIAutomationTextPattern::GetSelection", [](Recorder& r) { As<IUIAutomationTextPattern>(r)->GetSelection(&ranges); }},
        {"IUIAutomationTextPattern2::GetCaretRange", [](Recorder& r) { As<IUIAutomationTextPattern2>(r)->GetCaretRange(&flag, &range); }},
        {"IUIAutomationTextRange::Clone", [](Recorder& r) { As<IUIAutomationTextRange>(r)->Clone(&range); }},
        {"IUIAutomationTextRange::GetBoundingRectangles",
         [](Recorder& r) { As<IUIAutomationTextRange>(r)->GetBoundingRectangles(&rectangles); }},
        {"IUIAutomationTextRange::MoveEndpointByUnit",
         [](Recorder& r) { As<IUIAutomationTextRange>(r)->MoveEndpointByUnit(kUiaEndpointEnd, kUiaTextUnitCharacter, 1, &number); }},
        {"IUIAutomationTextRangeArray::get_Length", [](Recorder& r) { As<IUIAutomationTextRangeArray>(r)->get_Length(&number); }},
        {"IUIAutomationTextRangeArray::GetElement", [](Recorder& r) { As<IUIAutomationTextRangeArray>(r)->GetElement(0, &range); }},
    };
}

// Compares in both directions: a slot without a call fails inside the loop, and a call without a
// slot is still in the map after it. For IUIAutomationTextRangeArray's get_Length the call runs
// RecordPlace<3>, called becomes 3, and that equals the slot's index.
TEST(UiaSlotsTest, EachDeclaredMethodIsCalledAtItsPlace) {
    std::map<std::string, std::function<void(Recorder&)>> calls = Calls();
    for (const uia_slots::Slot& slot : uia_slots::kSlots) {
        const std::string name = std::string(slot.interfaceName) + "::" + std::string(slot.method);
        SCOPED_TRACE(name);
        const auto call = calls.find(name);
        // Fatal, because the iterator is dereferenced below.
        ASSERT_NE(call, calls.end()) << "in uia_slots.h but not called here";
        // A new recorder for each slot, so a place recorded by an earlier call cannot pass for
        // this one's.
        Recorder recorder{kTable.data()};
        call->second(recorder);
        EXPECT_EQ(recorder.called, slot.index);
        // What remains in the map afterwards is what kSlots does not name. A slot listed twice
        // would fail too, as its call is already gone the second time.
        calls.erase(call);
    }
    for (const auto& [name, call] : calls) ADD_FAILURE() << name << " is declared with parameters but has no place in uia_slots.h";
}

// Compares the identifiers as text: each of the program's binary IIDs is written out and brought
// into the form kInterfaceIds uses.
TEST(UiaSlotsTest, InterfaceIdsAreTheTables) {
    const std::map<std::string_view, const IID*> ours = {
        {"IUIAutomation", &kIidIUIAutomation},
        {"IUIAutomation2", &kIidIUIAutomation2},
        {"IUIAutomationElement", &kIidIUIAutomationElement},
        {"IUIAutomationTextPattern", &kIidIUIAutomationTextPattern},
        {"IUIAutomationTextPattern2", &kIidIUIAutomationTextPattern2},
        {"IUIAutomationTextRange", &kIidIUIAutomationTextRange},
        {"IUIAutomationTextRangeArray", &kIidIUIAutomationTextRangeArray},
    };
    // The loop only looks up names from kInterfaceIds, so an interface present in this map alone
    // would go unnoticed without the comparison of sizes.
    ASSERT_EQ(ours.size(), std::size(uia_slots::kInterfaceIds));
    for (const uia_slots::InterfaceId& id : uia_slots::kInterfaceIds) {
        SCOPED_TRACE(std::string(id.interfaceName));
        ASSERT_TRUE(ours.contains(id.interfaceName));
        wchar_t text[40] = L"";
        // The written form takes 38 characters and a terminator, which fits the 40 given. The
        // function returns 0 when the buffer is too small.
        ASSERT_GT(StringFromGUID2(*ours.at(id.interfaceName), text, 40), 0);
        // "{30CBE57D-...}" against the IDL's "30cbe57d-...".
        std::string written;
        // Starts behind the opening brace and stops at the closing one. Only hexadecimal digits
        // and hyphens lie between, so narrowing each character loses nothing.
        for (const wchar_t* c = text + 1; *c && *c != L'}'; ++c) written += static_cast<char>(std::tolower(*c));
        EXPECT_EQ(written, id.iid);
    }
}

}  // namespace
