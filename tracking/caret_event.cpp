#include "tracking/caret_event.h"

#include "framework/dpi.h"
#include <iterator>

#include "tracking/caret_object.h"
#include "tracking/input_method_state.h"
#include "tracking/uia_windows.h"
#include "tracking/tracking_messages.h"

namespace {

bool InForeground(HWND window) {
    if (!IsWindow(window)) return false;
    const HWND foreground = GetForegroundWindow();
    return window == foreground || IsChild(foreground, window);
}

ScreenRect ToScreenRect(const RECT& rc) { return {rc.left, rc.top, rc.right, rc.bottom}; }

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

void PostCaretFact(HWND dialog, const CaretFact& fact) {
    const CaretFactParams params = PackCaretFact(fact);
    PostMessageW(dialog, UM_CARET_FACT, static_cast<WPARAM>(params.wParam),
                 static_cast<LPARAM>(params.lParam));
}

CCaretReporter::CCaretReporter(HWND dialog, uint32_t generation, const std::atomic<bool>& letGo,
                               WindowEventCounts& counts, IntegrityLookup integrity, PointerWatch* pointer)
    : m_hwndDialog(dialog), m_generation(generation), m_letGo(letGo), m_counts(counts),
      m_integrity(integrity), m_pointer(pointer) {}

void CCaretReporter::Post(CaretFactKind kind, HWND window, CaretFact fact) {
    if (m_letGo) return;
    fact.kind = kind;
    fact.generation = m_generation;
    fact.window = reinterpret_cast<WindowId>(window);
    PostCaretFact(m_hwndDialog, fact);
}

void CCaretReporter::OnWinEvent(DWORD event, HWND window, LONG idObject, LONG idChild) {
    if (m_letGo) return;
    switch (event) {
    case EVENT_OBJECT_LOCATIONCHANGE:
        if (idObject == OBJID_WINDOW) {
            ++m_counts.moves;
            return;
        }
        // The system reports the pointer's moves with the desktop or another window: where it
        // is comes from the system when the dialog gets to it.
        if (idObject == OBJID_CURSOR) {
            PointerMoved();
            return;
        }
        [[fallthrough]];
    case EVENT_OBJECT_SHOW:
        if (idObject == OBJID_CARET) CaretShownOrMoved(window, idChild);
        return;
    case EVENT_OBJECT_DESTROY:
        if (idObject == OBJID_CARET && InForeground(window)) Post(CaretFactKind::Gone, window);
        return;
    case EVENT_OBJECT_FOCUS:
    case EVENT_OBJECT_TEXTSELECTIONCHANGED:
        // Programs that serve their caret only through UI Automation raise these rather than
        // the caret's own events. Any other window's caret events follow.
        if (idObject != OBJID_CARET && InForeground(window) &&
            (window == m_hwndUia || WindowServesCaretOnlyThroughUia(window)))
            CaretShownOrMoved(window, CHILDID_SELF);
        return;
    case kEventImeShow:
    case kEventImeHide:
    case kEventImeChange:
        // The input method's windows are owned by, not inside, the window being typed in: any
        // such event while a mode is followed reads it again (they come only on changes).
        if (m_imeLanguage != InputMethodLanguage::None) ReadInputMode();
        return;
    case EVENT_CONSOLE_CARET:
        // The object id carries the console's caret flags here, not an object.
        if (InForeground(window)) {
            CaretFact fact;
            fact.cell = ConsoleCellFromChildId(idChild);
            Post(CaretFactKind::ConsoleCaret, window, fact);
        }
        return;
    default: return;
    }
}

void CCaretReporter::PointerMoved() {
    // The pointer moves far more often than the dialog can place the indicator: a move waiting
    // in its queue stands for every move after it.
    if (!m_pointer || !m_pointer->wanted.load(std::memory_order_relaxed) || m_pointer->posted.exchange(true))
        return;
    if (!PostMessageW(m_hwndDialog, UM_POINTER_MOVED, 0, 0)) m_pointer->posted = false;
}

void CCaretReporter::AskFor(HWND window, LONG idChild) {
    if (!m_letGo) CaretShownOrMoved(window, idChild);
}

void CCaretReporter::AskInputMode(HWND focus, InputMethodLanguage language) {
    // Another window or language: its first answer is news whatever it is.
    if (focus != m_hwndImeFocus || language != m_imeLanguage) {
        m_lastMode.reset();
        if (focus != m_hwndImeFocus) m_hwndIme = nullptr;
    }
    m_hwndImeFocus = focus;
    m_imeLanguage = language;
    if (language != InputMethodLanguage::None && !m_letGo) ReadInputMode();
}

void CCaretReporter::ReadInputMode() {
    InputModeFact fact;
    fact.generation = m_generation;
    fact.window = reinterpret_cast<WindowId>(m_hwndImeFocus);
    // The IME window found for the focused window is asked again until it is gone or does not
    // answer: finding it means going through the windows of that thread.
    if (!m_hwndIme || !IsWindow(m_hwndIme)) m_hwndIme = DefaultImeWindowOf(m_hwndImeFocus);
    const std::optional<InputMethodState> state = ReadInputMethodState(m_hwndIme);
    if (state)
        fact.mode = DecideInputMode(m_imeLanguage, state->open, state->conversion);
    else
        m_hwndIme = nullptr;
    // Asked on every tick: only news is told.
    if (m_letGo || fact == m_lastMode) return;
    m_lastMode = fact;
    const CaretFactParams params = PackInputModeFact(fact);
    PostMessageW(m_hwndDialog, UM_INPUT_MODE, static_cast<WPARAM>(params.wParam),
                 static_cast<LPARAM>(params.lParam));
}

void CCaretReporter::CaretShownOrMoved(HWND window, LONG idChild) {
    if (!InForeground(window)) return;
    // A system caret is known to the system itself: one call that cannot hang, and no question
    // to the application.
    if (const std::optional<RECT> rc = SystemCaretRect(window)) {
        CaretFact fact;
        fact.route = CaretRoute::SystemCaret;
        fact.rect = ToScreenRect(*rc);
        Post(CaretFactKind::Found, window, fact);
        return;
    }
    Ask(window, idChild);
}

void CCaretReporter::Refresh(HWND window, bool shown) {
    if (m_letGo || m_bAsking || !InForeground(window)) return;
    if (SystemCaretRect(window)) {
        CaretShownOrMoved(window, CHILDID_SELF);
        return;
    }
    Ask(window, CHILDID_SELF, shown && window == m_hwndUia);
}

void CCaretReporter::Ask(HWND window, LONG idChild, bool quietIfUnmoved) {
    if (m_bAsking) {
        CaretFact fact;
        fact.child = idChild;
        Post(CaretFactKind::Moved, window, fact);
        return;
    }
    m_bAsking = true;
    // A quiet question tells the dialog it asked only once it knows the answer is news.
    if (!quietIfUnmoved) Post(CaretFactKind::Asking, window);
    CaretRoute route = CaretRoute::CaretObject;
    const CaretAnswer answer = AskRoutes(window, idChild, route);
    m_bAsking = false;
    const bool unmoved = answer.Found() && route == CaretRoute::UiAutomation && window == m_hwndUia &&
                         answer.rect == m_rcUia;
    if (quietIfUnmoved && unmoved) return;
    if (quietIfUnmoved) Post(CaretFactKind::Asking, window);
    if (answer.Found()) {
        m_hwndUia = route == CaretRoute::UiAutomation ? window : nullptr;
        m_rcUia = answer.rect;
        CaretFact fact;
        fact.route = route;
        fact.rect = answer.rect;
        Post(CaretFactKind::Found, window, fact);
    } else {
        Post(CaretFactKind::Unanswered, window);
    }
}

CaretAnswer CCaretReporter::AskRoutes(HWND window, LONG idChild, CaretRoute& route) {
    const CaretRoutes routes = m_integrity.RoutesForWindow(window);
    const bool uiaFirst = WindowServesCaretOnlyThroughUia(window);
    // The caret object first, the cheaper route; UI Automation where the caret object had no
    // caret to give, or first for the windows known to serve only it.
    CaretAnswer answer{CaretAnswerWhy::Refused};
    route = CaretRoute::CaretObject;
    if (routes.caretObject && !uiaFirst) answer = AskCaretObject(window, OBJID_CARET, idChild);
    if (!answer.Found() && routes.uiAutomation && (uiaFirst || MayAskNextRoute(answer.why))) {
        route = CaretRoute::UiAutomation;
        answer = m_uia.Ask(window);
    }
    return answer;
}

bool WindowServesCaretOnlyThroughUia(HWND window) {
    wchar_t className[128];
    if (GetClassNameW(window, className, static_cast<int>(std::size(className))) &&
        ServesCaretOnlyThroughUia(className))
        return true;
    const HWND root = GetAncestor(window, GA_ROOT);
    return root && root != window && GetClassNameW(root, className, static_cast<int>(std::size(className))) &&
           ServesCaretOnlyThroughUia(className);
}
