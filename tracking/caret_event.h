#pragma once
// What a caret window event means, worked out on the tracking thread and told to the main dialog
// as facts (tracking/caret_fact.h): a system caret is read from the system, any other caret is
// asked of its accessible object, with deadlines. Nothing here keeps caret state: the dialog does.
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "tracking/caret_fact.h"
#include "tracking/input_mode.h"
#include "tracking/pointer_watch.h"
#include "tracking/process_integrity.h"
#include "tracking/uia_caret.h"
#include "tracking/window_event_counts.h"

// The system caret of the window's thread, on the screen, when the system knows one (a caret
// window in the foreground window with a non-empty rectangle, drawn for its monitor's DPI).
std::optional<RECT> SystemCaretRect(HWND window);

// Whether the window or its top-level window is of a class whose programs serve their caret only
// through UI Automation (tracking/uia_windows.h).
bool WindowServesCaretOnlyThroughUia(HWND window);

// Posts a fact to the dialog window (UM_CARET_FACT).
void PostCaretFact(HWND dialog, const CaretFact& fact);

// One per tracking thread, used on that thread only.
class CCaretReporter {
public:
    // Facts go to `dialog` stamped with `generation`; once `letGo` is set nothing more is asked
    // or posted. Window moves are counted in `counts`. `integrity` reads the integrity level of
    // a window's process (ProcessIntegrityLevel). Pointer moves are told (UM_POINTER_MOVED) while
    // `pointer` says the dialog wants them, one at a time.
    CCaretReporter(HWND dialog, uint32_t generation, const std::atomic<bool>& letGo,
                   WindowEventCounts& counts, IntegrityLookup integrity = ProcessIntegrityLevel,
                   PointerWatch* pointer = nullptr);
    CCaretReporter(const CCaretReporter&) = delete;
    CCaretReporter& operator=(const CCaretReporter&) = delete;

    // One event of the window-event hooks. Only events of the foreground window or of a window
    // inside it count, and the cheap tests of the event itself come before any call to the
    // system: the hooks hear every window of the desktop.
    void OnWinEvent(DWORD event, HWND window, LONG idObject, LONG idChild);
    // The dialog asks again for the caret of `window` (a move heard during a question, or the
    // latest caret when this thread took over from one held up).
    void AskFor(HWND window, LONG idChild);
    // The dialog asks for the mode of the input method of `focus`, one of `language`, and for
    // it again whenever the system reports a change of input method window meanwhile (until
    // asked with None). The answer goes to the dialog as UM_INPUT_MODE; None when the window
    // does not answer or no input method of these languages is active.
    void AskInputMode(HWND focus, InputMethodLanguage language);
    // The tick asks again for the caret of a window that reports it only through UI Automation
    // (such programs raise few events). While the dialog shows that window's caret (`shown`), an
    // answer that finds it where this thread last found it posts nothing: the tick's question
    // then costs the dialog nothing.
    void Refresh(HWND window, bool shown);

private:
    void CaretShownOrMoved(HWND window, LONG idChild);
    // Asks the caret object, then UI Automation where the caret object gave no caret (or UI
    // Automation alone for a window known to serve only it). A question runs at a time: a show or move that arrives while one
    // waits (its calls take this thread's incoming messages meanwhile) is told as a move, which
    // the dialog asks again for once the question is done. A window of a process of higher
    // integrity is asked neither (the system would refuse both): its question ends unanswered at
    // once.
    void Ask(HWND window, LONG idChild, bool quietIfUnmoved = false);
    // The route and its answer for `window`'s caret, when neither system caret nor question
    // runs: the caret object, then UI Automation.
    CaretAnswer AskRoutes(HWND window, LONG idChild, CaretRoute& route);
    void Post(CaretFactKind kind, HWND window, CaretFact fact = {});
    void ReadInputMode();
    void PointerMoved();

    HWND m_hwndDialog;
    uint32_t m_generation;
    const std::atomic<bool>& m_letGo;
    WindowEventCounts& m_counts;
    CProcessIntegrity m_integrity;
    PointerWatch* m_pointer;
    CUiaCaretClient m_uia;
    HWND m_hwndUia = nullptr;  // the window whose caret UI Automation found last
    ScreenRect m_rcUia;        // and where
    bool m_bAsking = false;
    HWND m_hwndImeFocus = nullptr;  // the window whose input method mode the dialog follows
    HWND m_hwndIme = nullptr;       // the default IME window of its thread, once found
    InputMethodLanguage m_imeLanguage = InputMethodLanguage::None;
    // The mode posted last and for which window: the same answer again is not posted.
    std::optional<InputModeFact> m_lastMode;
};
