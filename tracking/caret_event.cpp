#include "tracking/caret_event.h"

#include <utility>

#include "framework/dpi.h"
#include "tracking/caret_message.h"
#include "tracking/caret_object.h"
#include "tracking/tracking_messages.h"

CCaretAccessible::CCaretAccessible() { VariantInit(&m_varChild); }

CCaretAccessible::~CCaretAccessible() { Release(); }

void CCaretAccessible::Release() {
    if (m_spAccessible) m_spAccessible->Release();
    m_spAccessible = nullptr;
    VariantClear(&m_varChild);
}

bool CCaretAccessible::Acquire(HWND window, LONG idObject, LONG idChild) {
    Release();
    const HRESULT hr = CaretObjectFromEvent(window, idObject, idChild, kCaretAnswerDeadlineMs,
                                            &m_spAccessible, &m_varChild);
    if (hr != S_OK || !m_spAccessible) {
        Release();
        return false;
    }
    return true;
}

void CCaretAccessible::Locate() {
    if (!m_spAccessible) return;
    // Our own reference for the length of the call: the dialog's teardown may release the held
    // one while the call waits.
    IAccessible* accessible = m_spAccessible;
    accessible->AddRef();
    VARIANT child;
    VariantInit(&child);
    VariantCopy(&child, &m_varChild);
    LONG left = 0, top = 0, width = 0, height = 0;
    HRESULT hr;
    {
        CCallDeadline deadline(kCaretAnswerDeadlineMs);
        hr = accessible->accLocation(&left, &top, &width, &height, child);
    }
    if (SUCCEEDED(hr)) {
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }
    VariantClear(&child);
    accessible->Release();
}

void CCaretAccessible::DropPendingMove() {
    if (!m_bQuerying) return;
    m_bOutdated = true;
    // A move kept for after the query is older than this event: run afterwards, it would report
    // a caret that is gone (or a window the console's caret has replaced).
    m_pending.reset();
}

namespace {

bool InForeground(HWND window) {
    if (!IsWindow(window)) return false;
    const HWND foreground = GetForegroundWindow();
    return window == foreground || IsChild(foreground, window);
}

// Runs `use` on the target's parts unless they are gone: the dialog window went, or the owner of
// a tracking thread let go of the target while the thread waited on another application. The
// owner lets go under the same lock, so the parts cannot go while `use` runs.
template <typename Use>
bool WithTarget(const CaretEventTarget& target, Use use) {
    std::unique_lock<std::mutex> lock;
    if (target.guard) lock = std::unique_lock<std::mutex>(*target.guard);
    if ((target.closed && *target.closed) || !IsWindow(target.dialog)) return false;
    use();
    return true;
}

void ReportRect(const CaretEventTarget& target, HWND window, LONG left, LONG top, LONG width,
                LONG height) {
    WithTarget(target, [&] {
        target.state->SetCaretState(TRUE, window);
        const CaretRectParams params = PackCaretRect(left, top, width, height);
        PostMessageW(target.dialog, UM_CARET_RECT, params.wParam, params.lParam);
    });
}

// Asks the caret object of a show or move event where it is and reports it to the dialog,
// unless the answer is out of date by the time it comes or the dialog has gone meanwhile.
void QueryAndReport(CCaretAccessible& caret, const CaretEventTarget& target,
                    const CCaretAccessible::Event& e) {
    caret.m_bOutdated = false;
    caret.m_asking = e.window;
    struct AskingEnds {
        CCaretAccessible& caret;
        ~AskingEnds() { caret.m_asking = nullptr; }
    } askingEnds{caret};
    const bool found = caret.Acquire(e.window, e.idObject, e.idChild);
    if (!WithTarget(target, [] {})) {
        // Its teardown released the object before this query stored one.
        caret.Release();
        return;
    }
    if (!found || caret.m_bOutdated) return;
    WithTarget(target, [&] { target.state->SetCaretState(TRUE, e.window); });
    caret.Locate();
    if (!WithTarget(target, [] {})) {
        caret.Release();
        return;
    }
    if (caret.m_bOutdated) return;
    ReportRect(target, e.window, caret.m_left, caret.m_top, caret.m_width, caret.m_height);
}

}  // namespace

std::optional<RECT> SystemCaretRect(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    if (!thread || !GetGUIThreadInfo(thread, &info) || !info.hwndCaret) return std::nullopt;
    if (IsRectEmpty(&info.rcCaret) || !InForeground(info.hwndCaret)) return std::nullopt;
    // A window drawn for another DPI than its monitor's (an application unaware of DPI, or aware
    // only of the system's, on a scaled display) keeps its caret in coordinates the system
    // scales for it. The caret's accessible object reports them in physical pixels.
    if (WindowDpi(info.hwndCaret) !=
        MonitorDpi(MonitorFromWindow(info.hwndCaret, MONITOR_DEFAULTTONEAREST)))
        return std::nullopt;
    // The rectangle is in the caret window's client coordinates.
    MapWindowPoints(info.hwndCaret, nullptr, reinterpret_cast<POINT*>(&info.rcCaret), 2);
    return info.rcCaret;
}

void HandleCaretWinEvent(CCaretAccessible& caret, const CaretEventTarget* target, DWORD event,
                         HWND window, LONG idObject, LONG idChild) {
    // Two cheap window tests first: the hook sees every process's events.
    if (!InForeground(window)) return;
    if (!target) return;

    if (event == EVENT_CONSOLE_CARET) {
        caret.DropPendingMove();
        // The object id carries the console's caret flags here, not an object.
        WithTarget(*target, [&] {
            target->state->SetCaretState(TRUE, window);
            const CaretRectParams params = PackConsoleCell(ConsoleCellFromChildId(idChild));
            PostMessageW(target->dialog, UM_CONSOLE_CARET, params.wParam, params.lParam);
        });
        return;
    }
    if (idObject != OBJID_CARET) return;

    if (event == EVENT_OBJECT_DESTROY) {
        caret.DropPendingMove();
        WithTarget(*target, [&] {
            target->state->SetCaretState(FALSE, window);
            SetEvent(target->caretEvent);
        });
        return;
    }
    if (event != EVENT_OBJECT_SHOW && event != EVENT_OBJECT_LOCATIONCHANGE) return;

    // A system caret is known to the system itself: one call that cannot hang, and no question
    // to the application. It is also the newest news, whatever a running query may answer.
    if (const std::optional<RECT> rc = SystemCaretRect(window)) {
        caret.DropPendingMove();
        ReportRect(*target, window, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top);
        return;
    }

    if (caret.m_bQuerying) {
        caret.m_bOutdated = true;
        caret.m_pending = CCaretAccessible::Event{window, idObject, idChild};
        return;
    }
    caret.m_bQuerying = true;
    WithTarget(*target, [&] { target->state->SetCaretAwaited(true); });
    std::optional<CCaretAccessible::Event> next = CCaretAccessible::Event{window, idObject, idChild};
    while (next) {
        QueryAndReport(caret, *target, *next);
        next = std::exchange(caret.m_pending, std::nullopt);
        // The newer event still has to be about the foreground, for a dialog that is still there.
        if (next && (!WithTarget(*target, [] {}) || !InForeground(next->window))) next.reset();
    }
    caret.m_bQuerying = false;
    WithTarget(*target, [&] {
        target->state->SetCaretAwaited(false);
        // A hide request held back by the query runs again now that no caret came of it.
        if (!target->state->IsCaretShown()) SetEvent(target->caretEvent);
    });
}
