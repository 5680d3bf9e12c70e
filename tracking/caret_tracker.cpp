/*
 * Turns facts and ticks into actions for the dialog while holding at most one question. Apply
 * drops facts of another generation, then Show or Lose records the caret; a newer report marks the
 * question outdated rather than removing it, and its answer closes it later through EndQuestion.
 * HideDue may hold a hide back for that question, and EndQuestion or LetGo then starts the delay
 * afresh.
 */
#include "tracking/caret_tracker.h"

#include <utility>

std::optional<CaretTarget> CaretTracker::Asking() const {
    if (!m_asking) return std::nullopt;
    return m_asking->target;
}

void CaretTracker::Show(WindowId window, WindowId root, std::optional<ScreenRect> rect,
                        CaretActions& actions) {
    // A caret moving within its window leaves the count alone, so what RememberInside stored stays
    // valid.
    if (!m_shown || m_window != window) ++m_changes;
    m_shown = true;
    m_window = window;
    m_root = root;
    // With no rectangle the caret still counts as shown, but the previous rectangle stays and
    // nothing is placed.
    if (rect) {
        m_rect = *rect;
        actions.place = *rect;
    }
}

void CaretTracker::Lose(WindowId window, WindowId root, WindowId lostRoot, CaretActions& actions) {
    if (m_shown || m_window != window) ++m_changes;
    m_shown = false;
    m_window = window;
    m_root = root;
    m_lostRoot = lostRoot;
    actions.startHideDelay = true;
}

void CaretTracker::Outdate(bool dropPendingMove) {
    if (!m_asking) return;
    m_asking->outdated = true;
    if (dropPendingMove) m_pendingMove.reset();
}

void CaretTracker::EndQuestion(CaretActions& actions) {
    m_asking.reset();
    if (m_pendingMove) actions.askAgain = *std::exchange(m_pendingMove, std::nullopt);
    // A hide held back for this question goes ahead, after a delay of its own: a question asked
    // again meanwhile holds it back once more.
    if (std::exchange(m_hideHeldBack, false) && !m_shown) actions.startHideDelay = true;
}

CaretActions CaretTracker::Apply(const CaretFact& fact, WindowId root,
                                 std::optional<ScreenRect> consoleRect) {
    CaretActions actions;
    if (fact.generation != m_generation) return actions;
    const CaretTarget target{fact.window, root, fact.child};
    switch (fact.kind) {
    case CaretFactKind::Asking:
        m_asking = Question{target};
        m_latest = target;
        break;
    case CaretFactKind::Found:
        if (fact.route == CaretRoute::SystemCaret) {
            Outdate(true);
            m_latest = target;
            Show(fact.window, root, fact.rect, actions);
            break;
        }
        // An outdated answer shows nothing yet still ends the question: after Asking A, Moved B,
        // Found A, askAgain comes out for B.
        if (m_asking && !m_asking->outdated) Show(fact.window, root, fact.rect, actions);
        EndQuestion(actions);
        break;
    case CaretFactKind::Unanswered:
        if (m_asking && !m_asking->outdated) Lose(fact.window, root, root, actions);
        EndQuestion(actions);
        break;
    case CaretFactKind::Moved:
        m_latest = target;
        if (m_asking) {
            Outdate(false);
            m_pendingMove = target;
        } else {
            actions.askAgain = target;
        }
        break;
    case CaretFactKind::Gone:
        Outdate(true);
        if (m_latest && m_latest->window == fact.window) m_latest.reset();
        Lose(fact.window, root, root, actions);
        break;
    case CaretFactKind::ConsoleCaret:
        Outdate(true);
        m_latest.reset();
        Show(fact.window, root, consoleRect, actions);
        break;
    }
    return actions;
}

CaretActions CaretTracker::LoseTo(WindowId foreground) {
    CaretActions actions;
    // The old root goes in by value, before Lose overwrites m_root; HideDue later compares it with
    // the root of the question.
    Lose(foreground, foreground, m_root, actions);
    return actions;
}

CaretActions CaretTracker::ConsoleCursor(WindowId window, const ScreenRect& rect) {
    CaretActions actions;
    Outdate(true);
    Show(window, window, rect, actions);
    return actions;
}

CaretActions CaretTracker::Reported(const ScreenRect& rect) {
    CaretActions actions;
    m_rect = rect;
    actions.place = rect;
    return actions;
}

CaretActions CaretTracker::HideDue() {
    CaretActions actions;
    if (m_shown) return actions;
    // Root 0 means unknown, so two unknown roots must not pass for the same top-level window.
    if (m_asking && m_asking->target.root && m_asking->target.root == m_lostRoot) {
        m_hideHeldBack = true;
        return actions;
    }
    actions.hide = true;
    return actions;
}

CaretActions CaretTracker::LetGo() {
    CaretActions actions;
    // Read before m_asking is reset below, since the new thread must not start with the window
    // holding up the old one.
    const WindowId heldUpIn = m_asking ? m_asking->target.window : 0;
    m_generation = (m_generation + 1) & kCaretFactGenerationMask;
    m_asking.reset();
    m_pendingMove.reset();
    // The latest caret heard is at least as new as a move kept for later.
    if (m_latest && m_latest->window != heldUpIn) m_askOnStart = m_latest;
    // The question that held the hide back can no longer be answered, so without a new delay the
    // indicator could stay up.
    if (std::exchange(m_hideHeldBack, false) && !m_shown) actions.startHideDelay = true;
    return actions;
}

std::optional<CaretTarget> CaretTracker::TakeAskOnStart() {
    return std::exchange(m_askOnStart, std::nullopt);
}
