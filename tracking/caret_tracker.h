#pragma once
// The caret state and the rules that order what is reported about it.
//
// Who writes what:
// - The main dialog's thread owns the one CaretTracker and is the only thread that calls it, so
//   it needs no lock. It holds whether a caret is shown, in which window, where, and what the
//   live tracking thread is asking.
// - The tracking thread and the console reader never touch it. They ask other applications and
//   post CaretFacts to the dialog window, which applies them here in the order they arrive.
// - Every fact carries the generation of the thread that found it. A thread that is let go of
//   (held up in an application that hangs) may still post when the application answers; its
//   generation is no longer the live one, so whatever it posts is dropped here.
// - The tick, the hide delay and the dialog's own messages call in from the same thread.
// Each call returns what the dialog does next: place the indicator, start the hide delay, hide
// it, ask the live thread again.
//
// The rules:
// - A caret is shown only once its rectangle is known: asking a window changes nothing shown.
// - A newer report wins over an older question: a system caret, a destroyed caret, a console
//   cursor or a move heard during a question makes that question's answer out of date. A move
//   heard meanwhile is asked again once the question is done; a destroy or a console cursor drops
//   such a move.
// - A question without an answer (a failure, a rectangle without height, a deadline) is a loss.
// - A loss hides the indicator after the hide delay, unless a caret came back meanwhile. While
//   the live thread asks a window of the top-level window whose caret was lost (the focus moving
//   between two fields), the hide waits for the answer.
// - Letting go of the live thread ends its question; the new thread asks first for the latest
//   caret heard, unless that is the window the old one is held up in.
#include <cstdint>
#include <optional>

#include "tracking/caret_fact.h"
#include "tracking/screen_rect.h"

// A window asked for its caret; `root` its top-level window (0 when unknown).
struct CaretTarget {
    WindowId window = 0;
    WindowId root = 0;
    int32_t child = 0;  // the child id of the event that named it
    bool operator==(const CaretTarget&) const = default;
};

struct CaretActions {
    std::optional<ScreenRect> place;   // move the indicator next to this caret and show it
    bool startHideDelay = false;       // a caret was lost: ask to hide after the delay
    bool hide = false;                 // hide the indicator now
    std::optional<CaretTarget> askAgain;  // for the live tracking thread
    bool operator==(const CaretActions&) const = default;
};

class CaretTracker {
public:
    explicit CaretTracker(uint32_t generation = 1) : m_generation(generation & kCaretFactGenerationMask) {}

    // The generation the live thread stamps its facts with.
    uint32_t Generation() const { return m_generation; }

    // A fact a thread posted; `root` is the top-level window of its window (0 when gone). A
    // console cursor comes with its place on the screen when its cell is in view.
    CaretActions Apply(const CaretFact& fact, WindowId root,
                       std::optional<ScreenRect> consoleRect = std::nullopt);
    // The tick found the caret's window neither `foreground` nor inside it.
    CaretActions LoseTo(WindowId foreground);
    // The tick or a console read found the cursor of the console `window` at `rect`.
    CaretActions ConsoleCursor(WindowId window, const ScreenRect& rect);
    // A caret rectangle handed to the dialog directly, for the caret as it stands.
    CaretActions Reported(const ScreenRect& rect);
    // The hide delay after a loss has run out.
    CaretActions HideDue();
    // The live thread is let go of; from now on its facts are dropped. A new thread takes the
    // next generation and first asks what TakeAskOnStart gives.
    CaretActions LetGo();
    std::optional<CaretTarget> TakeAskOnStart();

    bool Shown() const { return m_shown; }
    WindowId Window() const { return m_window; }
    // The top-level window of Window(), as given with it.
    WindowId Root() const { return m_root; }
    const ScreenRect& Rect() const { return m_rect; }
    std::optional<CaretTarget> Asking() const;

    // A cache for the tick's loss check: the caret's window was found inside `foreground`, and
    // stays so until the caret changes window.
    bool KnownInside(WindowId foreground) const {
        return m_insideOf == foreground && m_insideAt == m_changes;
    }
    void RememberInside(WindowId foreground) {
        m_insideOf = foreground;
        m_insideAt = m_changes;
    }

private:
    struct Question {
        CaretTarget target;
        bool outdated = false;
    };

    void Show(WindowId window, WindowId root, std::optional<ScreenRect> rect, CaretActions& actions);
    void Lose(WindowId window, WindowId root, WindowId lostRoot, CaretActions& actions);
    // A newer report than the running question.
    void Outdate(bool dropPendingMove);
    void EndQuestion(CaretActions& actions);

    uint32_t m_generation;
    bool m_shown = false;
    WindowId m_window = 0;
    WindowId m_root = 0;
    ScreenRect m_rect;
    unsigned m_changes = 0;
    WindowId m_insideOf = 0;
    unsigned m_insideAt = 0;

    std::optional<Question> m_asking;
    std::optional<CaretTarget> m_pendingMove;
    std::optional<CaretTarget> m_latest;     // the latest caret shown or moved, while not gone
    std::optional<CaretTarget> m_askOnStart;
    WindowId m_lostRoot = 0;                 // the top-level window of the latest caret lost
    bool m_hideHeldBack = false;
};
