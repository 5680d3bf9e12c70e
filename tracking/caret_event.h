#pragma once
// What a caret window event means for the indicator: the window-event callback has no object of
// its own, so it forwards every event here with the live main dialog's parts (or none).
#include <windows.h>
#include <oleacc.h>

#include <atomic>
#include <mutex>
#include <optional>

#include "tracking/caret_state.h"

// The accessible object of the latest caret query with its child id, and the latest location
// the object reported. Holding the object between events keeps its proxy loaded.
class CCaretAccessible {
public:
    CCaretAccessible();
    ~CCaretAccessible();
    CCaretAccessible(const CCaretAccessible&) = delete;
    CCaretAccessible& operator=(const CCaretAccessible&) = delete;

    // Releases the held object and asks for the event's one; false when there is none.
    bool Acquire(HWND window, LONG idObject, LONG idChild);
    // Asks the held object where it is. A failed query keeps the previous location.
    void Locate();
    void Release();
    // A destroy or console event during a query: the query's answer and any move that came in
    // during it are out of date.
    void DropPendingMove();

    LONG m_left = 0;
    LONG m_top = 0;
    LONG m_width = 0;
    LONG m_height = 0;

    // The object's calls go to another process and pump this thread's messages while they wait,
    // so the hook can be called again in the middle of a query (HandleCaretWinEvent).
    struct Event {
        HWND window;
        LONG idObject;
        LONG idChild;
    };
    bool m_bQuerying = false;
    // The window whose caret a query is asking for, while it asks: read from another thread by
    // the owner of a thread held up in it.
    std::atomic<HWND> m_asking{nullptr};
    bool m_bOutdated = false;         // a newer caret event came in during the query
    std::optional<Event> m_pending;   // the latest show or move that came in during it

private:
    IAccessible* m_spAccessible = nullptr;
    VARIANT m_varChild;
};

// The main dialog's parts an event acts on.
struct CaretEventTarget {
    CCaretState* state = nullptr;
    HANDLE caretEvent = nullptr;  // signalled when the caret is destroyed
    HWND dialog = nullptr;        // receives UM_CARET_RECT and UM_CONSOLE_CARET
    // For a target used from another thread than its owner's: held while the parts above are
    // used; `closed`, set under it, says they are gone.
    std::mutex* guard = nullptr;
    const bool* closed = nullptr;
};

// The system caret of the window's thread, on the screen, when the system knows one (a caret
// window in the foreground window with a non-empty rectangle, drawn for its monitor's DPI).
std::optional<RECT> SystemCaretRect(HWND window);

// Handles one event of the window-event hook. Only events of the foreground window or of a
// window inside it count, and only while there is a target (a live main dialog). A show or move
// of a caret the system knows (SystemCaretRect) is reported from there, with no call into the
// application; for any other, the caret's accessible object is asked, with a deadline. A caret
// event that arrives while a query is waiting makes that query's answer out of date: a show or
// move is handled once the query is done, a destroy or console event at once (and a move kept
// from earlier in the same wait is dropped). A target whose dialog window went during the wait
// is left alone.
void HandleCaretWinEvent(CCaretAccessible& caret, const CaretEventTarget* target, DWORD event,
                         HWND window, LONG idObject, LONG idChild);
