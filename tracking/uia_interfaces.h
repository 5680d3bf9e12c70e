/*
 * Lays out, by hand, the binary shape of the system's UI Automation client so that calls made
 * through these structs land on the right methods of a COM object the system supplies. The path
 * runs from a client to the focused element, from the element to a text pattern chosen by id and
 * interface id, and from the pattern to a range, either directly or through an array of selected
 * ranges; the range yields rectangles. Nothing here has code or state. Under COM's rules each
 * interface pointer handed out is a reference the caller must release.
 */
#pragma once
// The UI Automation client's interfaces this program calls, for MinGW-w64, whose headers lack
// them. Each interface lists every method of Microsoft's IDL in its order, since a call goes by
// its place in the table of methods and no compiler checks that place against the system's: the
// methods this program calls are declared with their parameters, every other one holds its place
// as ORVANE_UIA_SLOT. tests/tracking/uia_slots.h pins the place of each method called.
#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

// A method this program never calls; it keeps its place in the table. (The test stand-in for the
// system's client defines it first, as a method that answers E_NOTIMPL.)
#ifndef ORVANE_UIA_SLOT
#define ORVANE_UIA_SLOT(name) virtual HRESULT STDMETHODCALLTYPE name() = 0;
#endif

using PATTERNID = int;
using UIA_HWND = void*;

// The id picks the pattern and the interface id passed beside it picks the type of the pointer
// written, so the two must match: 10014 goes with kIidIUIAutomationTextPattern.
// CUiaCaretClient::Ask falls back to this pattern when the one below yields no range.
inline constexpr PATTERNID kUiaTextPatternId = 10014;
// Goes with kIidIUIAutomationTextPattern2. Ask tries it first because it can name the caret
// itself, while the older pattern only gives the selection.
inline constexpr PATTERNID kUiaTextPattern2Id = 10024;

// The values cross into the system's code, so they are fixed by its interface and cannot be
// renumbered. WidenedRectangle pairs End with a move of +1 and Start with -1, so either choice
// makes the range grow; the opposite signs would pull the ends towards or past each other.
enum UiaTextPatternRangeEndpoint : int { kUiaEndpointStart = 0, kUiaEndpointEnd = 1 };
// Only the unit this program passes is declared; the system's enumeration has larger ones too.
enum UiaTextUnit : int { kUiaTextUnitCharacter = 0 };

// {ff48dba4-60ef-4201-aa87-54103eef594e}
inline constexpr CLSID kClsidCUIAutomation = {0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
// {e22ad333-b25f-460c-83d0-0581107395c9}
inline constexpr CLSID kClsidCUIAutomation8 = {0xe22ad333, 0xb25f, 0x460c, {0x83, 0xd0, 0x05, 0x81, 0x10, 0x73, 0x95, 0xc9}};
// {30cbe57d-d9d0-452a-ab13-7ac5ac4825ee}
inline constexpr IID kIidIUIAutomation = {0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};
// {34723aff-0c9d-49d0-9896-7ab52df8cd8a}
inline constexpr IID kIidIUIAutomation2 = {0x34723aff, 0x0c9d, 0x49d0, {0x98, 0x96, 0x7a, 0xb5, 0x2d, 0xf8, 0xcd, 0x8a}};
// {d22108aa-8ac5-49a5-837b-37bbb3d7591e}
inline constexpr IID kIidIUIAutomationElement = {0xd22108aa, 0x8ac5, 0x49a5, {0x83, 0x7b, 0x37, 0xbb, 0xb3, 0xd7, 0x59, 0x1e}};
// {32eba289-3583-42c9-9c59-3b6d9a1e9b6a}
inline constexpr IID kIidIUIAutomationTextPattern = {0x32eba289, 0x3583, 0x42c9, {0x9c, 0x59, 0x3b, 0x6d, 0x9a, 0x1e, 0x9b, 0x6a}};
// {506a921a-fcc9-409f-b23b-37eb74106872}
inline constexpr IID kIidIUIAutomationTextPattern2 = {0x506a921a, 0xfcc9, 0x409f, {0xb2, 0x3b, 0x37, 0xeb, 0x74, 0x10, 0x68, 0x72}};
// {a543cc6a-f4ae-494b-8239-c814481187a8}
inline constexpr IID kIidIUIAutomationTextRange = {0xa543cc6a, 0xf4ae, 0x494b, {0x82, 0x39, 0xc8, 0x14, 0x48, 0x11, 0x87, 0xa8}};
// {ce4ae76a-e717-4c98-81ea-47371d028eb6}
inline constexpr IID kIidIUIAutomationTextRangeArray = {0xce4ae76a, 0xe717, 0x4c98, {0x81, 0xea, 0x47, 0x37, 0x1d, 0x02, 0x8e, 0xb6}};

struct IUIAutomationElement;
struct IUIAutomationTextRange;
struct IUIAutomationTextRangeArray;

// Places count from zero and IUnknown takes 0 to 2, so SetFocus stands at 3 and
// GetCurrentPatternAs at 14. That method writes through a void pointer that no compiler checks:
// the receiving variable must be of the interface that `riid` names.
struct IUIAutomationElement : IUnknown {
    // A slot declares no parameters, whatever the system's method takes, so it must not be called
    // as it stands. To call one, replace it at the same place with its full declaration; adding
    // the declaration elsewhere would shift every method after it.
    ORVANE_UIA_SLOT(SetFocus)
    ORVANE_UIA_SLOT(GetRuntimeId)
    ORVANE_UIA_SLOT(FindFirst)
    ORVANE_UIA_SLOT(FindAll)
    ORVANE_UIA_SLOT(FindFirstBuildCache)
    ORVANE_UIA_SLOT(FindAllBuildCache)
    ORVANE_UIA_SLOT(BuildUpdatedCache)
    ORVANE_UIA_SLOT(GetCurrentPropertyValue)
    ORVANE_UIA_SLOT(GetCurrentPropertyValueEx)
    ORVANE_UIA_SLOT(GetCachedPropertyValue)
    ORVANE_UIA_SLOT(GetCachedPropertyValueEx)
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(PATTERNID patternId, REFIID riid, void** pattern) = 0;
    // These five hold places 15 to 19, which puts get_CurrentProcessId at 20. Ask compares that id
    // with the process of its window, since the focus may have moved to another program by then.
    ORVANE_UIA_SLOT(GetCachedPatternAs)
    ORVANE_UIA_SLOT(GetCurrentPattern)
    ORVANE_UIA_SLOT(GetCachedPattern)
    ORVANE_UIA_SLOT(GetCachedParent)
    ORVANE_UIA_SLOT(GetCachedChildren)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int* processId) = 0;
    // Nine slots, places 21 to 29, bring get_CurrentClassName to 30. Its BSTR belongs to the
    // caller, who frees it with SysFreeString.
    ORVANE_UIA_SLOT(get_CurrentControlType)
    ORVANE_UIA_SLOT(get_CurrentLocalizedControlType)
    ORVANE_UIA_SLOT(get_CurrentName)
    ORVANE_UIA_SLOT(get_CurrentAcceleratorKey)
    ORVANE_UIA_SLOT(get_CurrentAccessKey)
    ORVANE_UIA_SLOT(get_CurrentHasKeyboardFocus)
    ORVANE_UIA_SLOT(get_CurrentIsKeyboardFocusable)
    ORVANE_UIA_SLOT(get_CurrentIsEnabled)
    ORVANE_UIA_SLOT(get_CurrentAutomationId)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentClassName(BSTR* className) = 0;
    // Places 31 to 35, so that get_CurrentNativeWindowHandle falls at 36.
    ORVANE_UIA_SLOT(get_CurrentHelpText)
    ORVANE_UIA_SLOT(get_CurrentCulture)
    ORVANE_UIA_SLOT(get_CurrentIsControlElement)
    ORVANE_UIA_SLOT(get_CurrentIsContentElement)
    ORVANE_UIA_SLOT(get_CurrentIsPassword)
    virtual HRESULT STDMETHODCALLTYPE get_CurrentNativeWindowHandle(UIA_HWND* window) = 0;
    // No method called from here on and no interface in this header derives from this one, so
    // these places complete the table without moving a method in use.
    ORVANE_UIA_SLOT(get_CurrentItemType)
    ORVANE_UIA_SLOT(get_CurrentIsOffscreen)
    ORVANE_UIA_SLOT(get_CurrentOrientation)
    ORVANE_UIA_SLOT(get_CurrentFrameworkId)
    ORVANE_UIA_SLOT(get_CurrentIsRequiredForForm)
    ORVANE_UIA_SLOT(get_CurrentItemStatus)
    ORVANE_UIA_SLOT(get_CurrentBoundingRectangle)
    ORVANE_UIA_SLOT(get_CurrentLabeledBy)
    ORVANE_UIA_SLOT(get_CurrentAriaRole)
    ORVANE_UIA_SLOT(get_CurrentAriaProperties)
    ORVANE_UIA_SLOT(get_CurrentIsDataValidForForm)
    ORVANE_UIA_SLOT(get_CurrentControllerFor)
    ORVANE_UIA_SLOT(get_CurrentDescribedBy)
    ORVANE_UIA_SLOT(get_CurrentFlowsTo)
    ORVANE_UIA_SLOT(get_CurrentProviderDescription)
    ORVANE_UIA_SLOT(get_CachedProcessId)
    ORVANE_UIA_SLOT(get_CachedControlType)
    ORVANE_UIA_SLOT(get_CachedLocalizedControlType)
    ORVANE_UIA_SLOT(get_CachedName)
    ORVANE_UIA_SLOT(get_CachedAcceleratorKey)
    ORVANE_UIA_SLOT(get_CachedAccessKey)
    ORVANE_UIA_SLOT(get_CachedHasKeyboardFocus)
    ORVANE_UIA_SLOT(get_CachedIsKeyboardFocusable)
    ORVANE_UIA_SLOT(get_CachedIsEnabled)
    ORVANE_UIA_SLOT(get_CachedAutomationId)
    ORVANE_UIA_SLOT(get_CachedClassName)
    ORVANE_UIA_SLOT(get_CachedHelpText)
    ORVANE_UIA_SLOT(get_CachedCulture)
    ORVANE_UIA_SLOT(get_CachedIsControlElement)
    ORVANE_UIA_SLOT(get_CachedIsContentElement)
    ORVANE_UIA_SLOT(get_CachedIsPassword)
    ORVANE_UIA_SLOT(get_CachedNativeWindowHandle)
    ORVANE_UIA_SLOT(get_CachedItemType)
    ORVANE_UIA_SLOT(get_CachedIsOffscreen)
    ORVANE_UIA_SLOT(get_CachedOrientation)
    ORVANE_UIA_SLOT(get_CachedFrameworkId)
    ORVANE_UIA_SLOT(get_CachedIsRequiredForForm)
    ORVANE_UIA_SLOT(get_CachedItemStatus)
    ORVANE_UIA_SLOT(get_CachedBoundingRectangle)
    ORVANE_UIA_SLOT(get_CachedLabeledBy)
    ORVANE_UIA_SLOT(get_CachedAriaRole)
    ORVANE_UIA_SLOT(get_CachedAriaProperties)
    ORVANE_UIA_SLOT(get_CachedIsDataValidForForm)
    ORVANE_UIA_SLOT(get_CachedControllerFor)
    ORVANE_UIA_SLOT(get_CachedDescribedBy)
    ORVANE_UIA_SLOT(get_CachedFlowsTo)
    ORVANE_UIA_SLOT(get_CachedProviderDescription)
    ORVANE_UIA_SLOT(GetClickablePoint)
};

// CompareElements stands at place 3, which puts ElementFromHandle at 6 and GetFocusedElement at 8.
// GetFocusedElement takes no window: it answers for the whole desktop, which is why Ask has to
// check the element's process afterwards.
struct IUIAutomation : IUnknown {
    ORVANE_UIA_SLOT(CompareElements)
    ORVANE_UIA_SLOT(CompareRuntimeIds)
    ORVANE_UIA_SLOT(GetRootElement)
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND window, IUIAutomationElement** element) = 0;
    ORVANE_UIA_SLOT(ElementFromPoint)
    virtual HRESULT STDMETHODCALLTYPE GetFocusedElement(IUIAutomationElement** element) = 0;
    // These slots fill places 9 to 57. Though none is called, their number matters: IUIAutomation2
    // continues this table, and one slot too few would send its time-out calls to the wrong
    // methods.
    ORVANE_UIA_SLOT(GetRootElementBuildCache)
    ORVANE_UIA_SLOT(ElementFromHandleBuildCache)
    ORVANE_UIA_SLOT(ElementFromPointBuildCache)
    ORVANE_UIA_SLOT(GetFocusedElementBuildCache)
    ORVANE_UIA_SLOT(CreateTreeWalker)
    ORVANE_UIA_SLOT(get_ControlViewWalker)
    ORVANE_UIA_SLOT(get_ContentViewWalker)
    ORVANE_UIA_SLOT(get_RawViewWalker)
    ORVANE_UIA_SLOT(get_RawViewCondition)
    ORVANE_UIA_SLOT(get_ControlViewCondition)
    ORVANE_UIA_SLOT(get_ContentViewCondition)
    ORVANE_UIA_SLOT(CreateCacheRequest)
    ORVANE_UIA_SLOT(CreateTrueCondition)
    ORVANE_UIA_SLOT(CreateFalseCondition)
    ORVANE_UIA_SLOT(CreatePropertyCondition)
    ORVANE_UIA_SLOT(CreatePropertyConditionEx)
    ORVANE_UIA_SLOT(CreateAndCondition)
    ORVANE_UIA_SLOT(CreateAndConditionFromArray)
    ORVANE_UIA_SLOT(CreateAndConditionFromNativeArray)
    ORVANE_UIA_SLOT(CreateOrCondition)
    ORVANE_UIA_SLOT(CreateOrConditionFromArray)
    ORVANE_UIA_SLOT(CreateOrConditionFromNativeArray)
    ORVANE_UIA_SLOT(CreateNotCondition)
    ORVANE_UIA_SLOT(AddAutomationEventHandler)
    ORVANE_UIA_SLOT(RemoveAutomationEventHandler)
    ORVANE_UIA_SLOT(AddPropertyChangedEventHandlerNativeArray)
    ORVANE_UIA_SLOT(AddPropertyChangedEventHandler)
    ORVANE_UIA_SLOT(RemovePropertyChangedEventHandler)
    ORVANE_UIA_SLOT(AddStructureChangedEventHandler)
    ORVANE_UIA_SLOT(RemoveStructureChangedEventHandler)
    ORVANE_UIA_SLOT(AddFocusChangedEventHandler)
    ORVANE_UIA_SLOT(RemoveFocusChangedEventHandler)
    ORVANE_UIA_SLOT(RemoveAllEventHandlers)
    ORVANE_UIA_SLOT(IntNativeArrayToSafeArray)
    ORVANE_UIA_SLOT(IntSafeArrayToNativeArray)
    ORVANE_UIA_SLOT(RectToVariant)
    ORVANE_UIA_SLOT(VariantToRect)
    ORVANE_UIA_SLOT(SafeArrayToRectNativeArray)
    ORVANE_UIA_SLOT(CreateProxyFactoryEntry)
    ORVANE_UIA_SLOT(get_ProxyFactoryMapping)
    ORVANE_UIA_SLOT(GetPropertyProgrammaticName)
    ORVANE_UIA_SLOT(GetPatternProgrammaticName)
    ORVANE_UIA_SLOT(PollForPotentialSupportedPatterns)
    ORVANE_UIA_SLOT(PollForPotentialSupportedProperties)
    ORVANE_UIA_SLOT(CheckNotSupported)
    ORVANE_UIA_SLOT(get_ReservedNotSupportedValue)
    ORVANE_UIA_SLOT(get_ReservedMixedAttributeValue)
    ORVANE_UIA_SLOT(ElementFromIAccessible)
    ORVANE_UIA_SLOT(ElementFromIAccessibleBuildCache)
};

// Its own methods begin at place 58, right after the 58 entries (0 to 57) of the base. Client()
// reaches it by QueryInterface on the client it already has; where that fails, the client is still
// used, with the system's default time-outs.
struct IUIAutomation2 : IUIAutomation {
    virtual HRESULT STDMETHODCALLTYPE get_AutoSetFocus(BOOL* autoSetFocus) = 0;
    virtual HRESULT STDMETHODCALLTYPE put_AutoSetFocus(BOOL autoSetFocus) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ConnectionTimeout(DWORD* timeoutMs) = 0;
    // Place 61, in milliseconds: bounds the wait for connecting to an application.
    virtual HRESULT STDMETHODCALLTYPE put_ConnectionTimeout(DWORD timeoutMs) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_TransactionTimeout(DWORD* timeoutMs) = 0;
    // Place 63, in milliseconds: bounds the wait for an application's answer to a request,
    // separately from the connection, so Client() sets both.
    virtual HRESULT STDMETHODCALLTYPE put_TransactionTimeout(DWORD timeoutMs) = 0;
};

// GetBoundingRectangles stands at place 10 and hands over a SAFEARRAY that the caller destroys.
// Two rectangles come as eight doubles, and a range without visible text may give an empty array,
// which FirstRectangle turns into no rectangle.
struct IUIAutomationTextRange : IUnknown {
    // Moving an endpoint changes the range itself. WidenedRectangle therefore moves a clone, so
    // that Ask can widen forwards and then, if that fails, backwards from the same starting range.
    virtual HRESULT STDMETHODCALLTYPE Clone(IUIAutomationTextRange** clone) = 0;
    ORVANE_UIA_SLOT(Compare)
    ORVANE_UIA_SLOT(CompareEndpoints)
    ORVANE_UIA_SLOT(ExpandToEnclosingUnit)
    ORVANE_UIA_SLOT(FindAttribute)
    ORVANE_UIA_SLOT(FindText)
    ORVANE_UIA_SLOT(GetAttributeValue)
    // Each rectangle as four doubles: left, top, width, height, in physical screen pixels.
    virtual HRESULT STDMETHODCALLTYPE GetBoundingRectangles(SAFEARRAY** rectangles) = 0;
    // Places 11 to 13 come before MoveEndpointByUnit at 14. Its `moved` receives the signed count
    // really moved: at the end of the text a request for +1 gives 0 with a successful result, so
    // the HRESULT alone does not show that the range grew.
    ORVANE_UIA_SLOT(GetEnclosingElement)
    ORVANE_UIA_SLOT(GetText)
    ORVANE_UIA_SLOT(Move)
    virtual HRESULT STDMETHODCALLTYPE MoveEndpointByUnit(UiaTextPatternRangeEndpoint endpoint, UiaTextUnit unit,
                                                         int count, int* moved) = 0;
    ORVANE_UIA_SLOT(MoveEndpointByRange)
    ORVANE_UIA_SLOT(Select)
    ORVANE_UIA_SLOT(AddToSelection)
    ORVANE_UIA_SLOT(RemoveFromSelection)
    ORVANE_UIA_SLOT(ScrollIntoView)
    ORVANE_UIA_SLOT(GetChildren)
};

// A selection may hold several ranges, or none. Ask takes only the first, and treats a length
// below 1 as no caret.
struct IUIAutomationTextRangeArray : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Length(int* length) = 0;
    // `index` counts from zero, so a length of 1 allows only index 0.
    virtual HRESULT STDMETHODCALLTYPE GetElement(int index, IUIAutomationTextRange** element) = 0;
};

// GetSelection stands at place 5, after IUnknown and two slots.
struct IUIAutomationTextPattern : IUnknown {
    ORVANE_UIA_SLOT(RangeFromPoint)
    ORVANE_UIA_SLOT(RangeFromChild)
    virtual HRESULT STDMETHODCALLTYPE GetSelection(IUIAutomationTextRangeArray** ranges) = 0;
    // Uncalled, yet these three places (6 to 8) must stay, because IUIAutomationTextPattern2
    // continues this table.
    ORVANE_UIA_SLOT(GetVisibleRanges)
    ORVANE_UIA_SLOT(get_DocumentRange)
    ORVANE_UIA_SLOT(get_SupportedTextSelection)
};

// Starts at place 9 with RangeFromAnnotation, so GetCaretRange falls at 10. A range can come back
// while `isActive` is FALSE; Ask then reports no caret instead of trying the selection.
struct IUIAutomationTextPattern2 : IUIAutomationTextPattern {
    ORVANE_UIA_SLOT(RangeFromAnnotation)
    // `isActive`: whether the element has the keyboard focus.
    virtual HRESULT STDMETHODCALLTYPE GetCaretRange(BOOL* isActive, IUIAutomationTextRange** range) = 0;
};
