#include "tracking/uia_caret.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "framework/com_ref.h"
#include "tracking/uia_interfaces.h"

namespace {

// The first rectangle of the range that has a height, from GetBoundingRectangles' doubles
// (left, top, width, height for each).
std::optional<ScreenRect> FirstRectangle(IUIAutomationTextRange& range, HRESULT& result) {
    ScopedSafeArray rectangles;
    result = range.GetBoundingRectangles(rectangles.Put());
    if (FAILED(result) || !rectangles.Get() || SafeArrayGetDim(rectangles.Get()) != 1) return std::nullopt;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(rectangles.Get(), 1, &lower);
    SafeArrayGetUBound(rectangles.Get(), 1, &upper);
    const LONG count = upper - lower + 1;
    double* values = nullptr;
    if (count < 4 || FAILED(SafeArrayAccessData(rectangles.Get(), reinterpret_cast<void**>(&values))))
        return std::nullopt;
    std::optional<ScreenRect> found;
    for (LONG i = 0; i + 3 < count && !found; i += 4) {
        const double height = values[i + 3];
        if (!(height > 0) || !std::isfinite(values[i]) || !std::isfinite(values[i + 1])) continue;
        const auto left = static_cast<int32_t>(std::lround(values[i]));
        const auto top = static_cast<int32_t>(std::lround(values[i + 1]));
        // A caret of no width is still one: it is given a pixel.
        const auto width = std::max<int32_t>(static_cast<int32_t>(std::lround(values[i + 2])), 1);
        found = ScreenRect{left, top, left + width, top + static_cast<int32_t>(std::lround(height))};
    }
    SafeArrayUnaccessData(rectangles.Get());
    return found;
}

// The range widened by one character towards `endpoint`'s side; none when it cannot move.
std::optional<ScreenRect> WidenedRectangle(IUIAutomationTextRange& range, UiaTextPatternRangeEndpoint endpoint,
                                           HRESULT& result) {
    ComRef<IUIAutomationTextRange> wide;
    result = range.Clone(wide.PutTyped());
    if (FAILED(result) || !wide) return std::nullopt;
    int moved = 0;
    const int count = endpoint == kUiaEndpointEnd ? 1 : -1;
    result = wide->MoveEndpointByUnit(endpoint, kUiaTextUnitCharacter, count, &moved);
    if (FAILED(result) || moved != count) return std::nullopt;
    return FirstRectangle(*wide.Get(), result);
}

bool CallGaveUp(HRESULT result) {
    // UIA_E_TIMEOUT, and a call this thread's deadline cancelled.
    return result == static_cast<HRESULT>(0x80131505) || result == RPC_E_CALL_CANCELED;
}

}  // namespace

CUiaCaretClient::~CUiaCaretClient() {
    if (m_pClient) m_pClient->Release();
}

IUIAutomation* CUiaCaretClient::Client() {
    if (m_bTried) return m_pClient;
    m_bTried = true;
    void* client = nullptr;
    if (FAILED(CoCreateInstance(kClsidCUIAutomation8, nullptr, CLSCTX_INPROC_SERVER, kIidIUIAutomation, &client)) &&
        FAILED(CoCreateInstance(kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, kIidIUIAutomation, &client)))
        return nullptr;
    m_pClient = static_cast<IUIAutomation*>(client);
    // There is no cancelling a call of the client: its own time-outs are what bound it.
    ComRef<IUIAutomation2> client2;
    if (SUCCEEDED(m_pClient->QueryInterface(kIidIUIAutomation2, client2.Put())) && client2) {
        client2->put_ConnectionTimeout(kUiaConnectionTimeoutMs);
        client2->put_TransactionTimeout(kUiaTransactionTimeoutMs);
    }
    return m_pClient;
}

CaretAnswer CUiaCaretClient::Ask(HWND window, DWORD deadlineMs) {
    if (IsHungAppWindow(window) || IsHungAppWindow(GetAncestor(window, GA_ROOT))) return {CaretAnswerWhy::Hung};
    IUIAutomation* client = Client();
    if (!client) return {CaretAnswerWhy::NoClient};
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // Declared first, so that it still holds while the elements below are released.
    CCallDeadline deadline(deadlineMs);
    HRESULT result = S_OK;
    // No call of the client can be cancelled, but none is made once the deadline has passed.
    const auto ended = [&](CaretAnswerWhy why) {
        return CaretAnswer{CallGaveUp(result) || deadline.Passed() ? CaretAnswerWhy::TimedOut : why};
    };

    ComRef<IUIAutomationElement> element;
    result = client->GetFocusedElement(element.PutTyped());
    if (FAILED(result) || !element) return ended(CaretAnswerWhy::NoFocusedElement);
    int elementProcess = 0;
    result = element->get_CurrentProcessId(&elementProcess);
    if (FAILED(result)) return ended(CaretAnswerWhy::NoFocusedElement);
    if (static_cast<DWORD>(elementProcess) != processId) return {CaretAnswerWhy::OtherProcess};
    if (deadline.Passed()) return {CaretAnswerWhy::TimedOut};

    ComRef<IUIAutomationTextRange> range;
    ComRef<IUIAutomationTextPattern2> pattern2;
    result = element->GetCurrentPatternAs(kUiaTextPattern2Id, kIidIUIAutomationTextPattern2, pattern2.Put());
    if (CallGaveUp(result)) return {CaretAnswerWhy::TimedOut};
    if (SUCCEEDED(result) && pattern2) {
        BOOL active = FALSE;
        result = pattern2->GetCaretRange(&active, range.PutTyped());
        if (CallGaveUp(result)) return {CaretAnswerWhy::TimedOut};
        // A caret range of an element without the keyboard focus is no caret being typed at.
        if (SUCCEEDED(result) && range && !active) return {CaretAnswerWhy::NoCaret};
    }
    if (!range) {
        ComRef<IUIAutomationTextPattern> pattern;
        result = element->GetCurrentPatternAs(kUiaTextPatternId, kIidIUIAutomationTextPattern, pattern.Put());
        // A pattern the element does not serve comes back as none; a call that fails is an
        // answer without a caret.
        if (FAILED(result) || pattern2) return ended(CaretAnswerWhy::NoCaret);
        if (!pattern) return {CaretAnswerWhy::NoTextPattern};
        ComRef<IUIAutomationTextRangeArray> selection;
        int length = 0;
        result = pattern->GetSelection(selection.PutTyped());
        if (SUCCEEDED(result) && selection) result = selection->get_Length(&length);
        if (FAILED(result) || length < 1) return ended(CaretAnswerWhy::NoCaret);
        result = selection->GetElement(0, range.PutTyped());
        if (FAILED(result) || !range) return ended(CaretAnswerWhy::NoCaret);
    }

    if (deadline.Passed()) return {CaretAnswerWhy::TimedOut};
    if (const std::optional<ScreenRect> rect = FirstRectangle(*range.Get(), result))
        return {CaretAnswerWhy::Found, *rect};
    if (CallGaveUp(result) || deadline.Passed()) return {CaretAnswerWhy::TimedOut};
    // Programs often report no rectangle for an empty range: the caret is where the next
    // character starts, or, at the end of the text, where the one before it ends.
    if (const std::optional<ScreenRect> next = WidenedRectangle(*range.Get(), kUiaEndpointEnd, result))
        return {CaretAnswerWhy::Found, {next->left, next->top, next->left + 1, next->bottom}};
    if (CallGaveUp(result) || deadline.Passed()) return {CaretAnswerWhy::TimedOut};
    if (const std::optional<ScreenRect> before = WidenedRectangle(*range.Get(), kUiaEndpointStart, result))
        return {CaretAnswerWhy::Found, {before->right - 1, before->top, before->right, before->bottom}};
    return ended(CaretAnswerWhy::NoHeight);
}
