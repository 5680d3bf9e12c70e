// The caret state and its ordering rules, fed sequences of facts as the threads post them and of
// the dialog's own steps (the tick, the hide delay, letting go of a thread), with what each step
// makes the dialog do.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tracking/caret_fact.h"
#include "tracking/caret_tracker.h"

namespace {

// Two top-level windows: A with the fields A1 and A2, B with the field B1; and a console C.
constexpr WindowId kA = 0x100, kA1 = 0x101, kA2 = 0x102, kB = 0x200, kB1 = 0x201, kC = 0x300;

// Clears the low byte, so 0x101 and 0x102 both give 0x100, and 0 stays 0. A new test window has to
// keep its field number in the low byte, or it lands under the wrong root.
WindowId RootOf(WindowId window) { return window & ~WindowId{0xFF}; }

constexpr ScreenRect kR1{10, 20, 12, 36};
constexpr ScreenRect kR2{50, 20, 52, 36};
constexpr ScreenRect kR3{300, 400, 302, 416};

// One step and what it must make the dialog do.
struct Step {
    // Picks the tracker method the loop calls: Fact goes to Apply, Lose to LoseTo, Hide to
    // HideDue, LetGo to LetGo and Console to ConsoleCursor.
    enum Call { Fact, Lose, Hide, LetGo, Console } call = Fact;
    // Also carries the arguments of steps that post no fact: Lose reads only its window, Console
    // its window and rectangle, and Hide and LetGo ignore it.
    CaretFact fact;
    bool live = true;  // the fact comes from the live thread (else from one let go of)
    CaretActions expect;
};

// Leaves the generation at its default, because the right number is known only while the test
// runs; whoever applies the fact has to fill it in.
CaretFact MakeFact(CaretFactKind kind, WindowId window, ScreenRect rect = {},
                   CaretRoute route = CaretRoute::CaretObject) {
    CaretFact fact;
    fact.kind = kind;
    fact.window = window;
    fact.rect = rect;
    fact.route = route;
    return fact;
}

CaretActions Place(ScreenRect rect) { return {.place = rect}; }
CaretActions HideLater() { return {.startHideDelay = true}; }
CaretActions HideNow() { return {.hide = true}; }
// The sequences compare actions through Describe, which writes only the target's window, so the
// root and the final 0 take no part in that comparison.
CaretActions Ask(WindowId window) { return {.askAgain = CaretTarget{window, RootOf(window), 0}}; }
CaretActions Nothing() { return {}; }

// Expects nothing in every sequence: a question alone neither moves nor hides what is shown.
Step Asking(WindowId w) { return {Step::Fact, MakeFact(CaretFactKind::Asking, w), true, Nothing()}; }
// The expectation is left to the caller, since the same answer can be placed, dropped because
// something newer won, or turned into a new question because a move outdated it.
Step Found(WindowId w, ScreenRect r, CaretActions expect) {
    return {Step::Fact, MakeFact(CaretFactKind::Found, w, r), true, expect};
}
// Needs no Asking step before it and expects to be placed even while a question is open.
Step SystemCaret(WindowId w, ScreenRect r) {
    return {Step::Fact, MakeFact(CaretFactKind::Found, w, r, CaretRoute::SystemCaret), true, Place(r)};
}
Step Unanswered(WindowId w, CaretActions expect) {
    return {Step::Fact, MakeFact(CaretFactKind::Unanswered, w), true, expect};
}
// Expects a question at once when none is open, and nothing while one is, because the move is then
// kept until the answer arrives.
Step Moved(WindowId w, CaretActions expect) {
    return {Step::Fact, MakeFact(CaretFactKind::Moved, w), true, expect};
}
// Expects the delayed hide rather than an immediate one, even when no caret has been placed yet.
Step Gone(WindowId w) { return {Step::Fact, MakeFact(CaretFactKind::Gone, w), true, HideLater()}; }
Step ConsoleCaret(WindowId w, ScreenRect r) {
    return {Step::Fact, MakeFact(CaretFactKind::ConsoleCaret, w, r), true, Place(r)};
}
// Replaces the wrapped step's expectation with nothing, so the one passed to the inner helper has
// no effect. The generation used is the one saved by the latest LetGo step, or 0 if there was
// none.
Step FromOldThread(Step step) {
    step.live = false;
    step.expect = Nothing();
    return step;
}
// The fact here only transports the foreground window to LoseTo; its kind is not read.
Step TickLoss(WindowId foreground) { return {Step::Lose, MakeFact(CaretFactKind::Asking, foreground), true, HideLater()}; }
// Stands for the hide delay running out. It expects the hide, or nothing if a caret has come back
// or a question in the same top-level window still holds the hide up.
Step HideDue(CaretActions expect) { return {Step::Hide, {}, true, expect}; }
Step LetGo(CaretActions expect) { return {Step::LetGo, {}, true, expect}; }
// Reaches ConsoleCursor directly instead of Apply, so no generation is involved and the kind is
// not read.
Step ConsoleTick(WindowId w, ScreenRect r) { return {Step::Console, MakeFact(CaretFactKind::Asking, w, r), true, Place(r)}; }

// The tracker's state after the last step. The window outlives the caret: after a loss it is still
// the field that lost it, or the foreground window given to the tick, and it is 0 if no caret was
// ever taken up.
struct Expected {
    bool shown;
    WindowId window;
    std::optional<WindowId> askOnStart = std::nullopt;
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    Expected end;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the parameter.
void PrintTo(const Sequence& s, std::ostream* os) { *os << s.name; }

// Turns actions into text so that a failed step reads plainly. Place(kR1) becomes "place(10,20) ",
// and several actions always appear in the same order, which makes comparing the strings
// meaningful.
std::string Describe(const CaretActions& a) {
    std::string text;
    // Only the corner is written, so rectangles used in sequences must differ in left or top, as
    // kR1, kR2 and kR3 do.
    if (a.place) text += "place(" + std::to_string(a.place->left) + "," + std::to_string(a.place->top) + ") ";
    if (a.startHideDelay) text += "hide-later ";
    if (a.hide) text += "hide ";
    // The window appears in decimal: a question for A1, 0x101, reads "ask(257) ".
    if (a.askAgain) text += "ask(" + std::to_string(a.askAgain->window) + ") ";
    return text.empty() ? "nothing" : text;
}

class CaretTrackerSequenceTest : public ::testing::TestWithParam<Sequence> {};

TEST_P(CaretTrackerSequenceTest, DoesWhatEachStepCallsFor) {
    CaretTracker tracker;
    uint32_t oldGeneration = 0;
    int index = 0;
    // Copied, not referenced, because the generation is written into the step and the parameter is
    // const.
    for (Step step : GetParam().steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        CaretActions actions;
        switch (step.call) {
        case Step::Fact:
            // Stamped right before use, since an earlier LetGo step may have changed the tracker's
            // current number.
            step.fact.generation = step.live ? tracker.Generation() : oldGeneration;
            // The root and the console rectangle are worked out here and handed in, so the tracker
            // needs no real windows. Only a console fact gets a rectangle; the others pass none.
            actions = tracker.Apply(step.fact, RootOf(step.fact.window),
                                    step.fact.kind == CaretFactKind::ConsoleCaret
                                        ? std::optional<ScreenRect>(step.fact.rect)
                                        : std::nullopt);
            break;
        case Step::Lose: actions = tracker.LoseTo(step.fact.window); break;
        case Step::Hide: actions = tracker.HideDue(); break;
        case Step::LetGo:
            // Has to be read before the call below, so that later facts from the old thread carry
            // the number that was in force until then.
            oldGeneration = tracker.Generation();
            actions = tracker.LetGo();
            break;
        case Step::Console: actions = tracker.ConsoleCursor(step.fact.window, step.fact.rect); break;
        }
        EXPECT_EQ(Describe(actions), Describe(step.expect));
    }
    EXPECT_EQ(tracker.Shown(), GetParam().end.shown);
    EXPECT_EQ(tracker.Window(), GetParam().end.window);
    // Reduced to the window, so that "nothing to ask" and "ask this window" can be compared with
    // one expectation.
    const auto ask = tracker.TakeAskOnStart();
    EXPECT_EQ(ask ? std::optional<WindowId>(ask->window) : std::nullopt, GetParam().end.askOnStart);
}

// Worked case, the hide that waits: A1 is placed, its loss starts the delay, and A2 is asked
// about. Both have root 0x100, so the due hide does nothing and the answer places the caret at
// (50,20). When B1 with root 0x200 is asked about instead, the hide goes ahead.
INSTANTIATE_TEST_SUITE_P(
    Rules, CaretTrackerSequenceTest,
    ::testing::Values(
        Sequence{"an answered question shows the caret",
                 {Asking(kA1), Found(kA1, kR1, Place(kR1))},
                 {true, kA1}},
        Sequence{"asking changes nothing shown: a tick in between loses the old caret",
                 {SystemCaret(kA1, kR1), Asking(kB1), TickLoss(kB), HideDue(HideNow()),
                  Found(kB1, kR3, Place(kR3))},
                 {true, kB1}},
        Sequence{"a question without an answer is a loss, hidden after the delay",
                 {SystemCaret(kA1, kR1), Asking(kA1), Unanswered(kA1, HideLater()), HideDue(HideNow())},
                 {false, kA1}},
        Sequence{"a move during a question outdates its answer and is asked afterwards",
                 {Asking(kA1), Moved(kA1, Nothing()), Found(kA1, kR1, Ask(kA1)), Asking(kA1),
                  Found(kA1, kR2, Place(kR2))},
                 {true, kA1}},
        Sequence{"a move with nothing asked is asked at once",
                 {Moved(kA2, Ask(kA2))},
                 {false, 0}},
        Sequence{"a destroy during a question leaves the caret lost",
                 {Asking(kA1), Gone(kA1), Found(kA1, kR1, Nothing()), HideDue(HideNow())},
                 {false, kA1}},
        Sequence{"a move then a destroy during a question: the move is dropped",
                 {Asking(kA1), Moved(kA1, Nothing()), Gone(kA1), Found(kA1, kR1, Nothing())},
                 {false, kA1}},
        Sequence{"a move then a console cursor during a question: only the console is placed",
                 {Asking(kA1), Moved(kA1, Nothing()), ConsoleCaret(kC, kR3), Found(kA1, kR1, Nothing())},
                 {true, kC}},
        Sequence{"a system caret during a question wins over its answer",
                 {Asking(kA1), SystemCaret(kA2, kR2), Found(kA1, kR1, Nothing())},
                 {true, kA2}},
        Sequence{"a console tick during a question wins over its answer",
                 {Asking(kA1), ConsoleTick(kC, kR3), Unanswered(kA1, Nothing())},
                 {true, kC}},
        Sequence{"a caret shown again before the hide delay keeps the indicator",
                 {SystemCaret(kA1, kR1), Gone(kA1), SystemCaret(kA2, kR2), HideDue(Nothing())},
                 {true, kA2}},
        Sequence{"the hide waits for a question in the same top-level window",
                 {SystemCaret(kA1, kR1), Gone(kA1), Asking(kA2), HideDue(Nothing()),
                  Found(kA2, kR2, Place(kR2))},
                 {true, kA2}},
        Sequence{"a held-back hide goes ahead when the question finds nothing",
                 {SystemCaret(kA1, kR1), Gone(kA1), Asking(kA2), HideDue(Nothing()),
                  Unanswered(kA2, HideLater()), HideDue(HideNow())},
                 {false, kA2}},
        Sequence{"the hide does not wait for a question in another top-level window",
                 {SystemCaret(kA1, kR1), Asking(kB1), TickLoss(kB), HideDue(HideNow())},
                 {false, kB}},
        Sequence{"letting go of a held-up thread: its facts are dropped, a held-back hide goes ahead",
                 {SystemCaret(kA1, kR1), Gone(kA1), Asking(kA2), HideDue(Nothing()),
                  LetGo(HideLater()), FromOldThread(Found(kA2, kR2, Nothing())), HideDue(HideNow())},
                 {false, kA1}},
        Sequence{"the new thread asks again for the latest caret heard, not for the hung window",
                 {Asking(kA1), FromOldThread(Moved(kB1, Nothing())), Moved(kB1, Nothing()), LetGo(Nothing())},
                 {false, 0, kB1}},
        Sequence{"the hung window itself is not asked again",
                 {Asking(kA1), LetGo(Nothing())},
                 {false, 0}},
        Sequence{"a caret gone before the let-go is not asked again",
                 {SystemCaret(kB1, kR2), Gone(kB1), LetGo(Nothing())},
                 {false, kB1}},
        Sequence{"a console cursor shows without a question",
                 {ConsoleCaret(kC, kR3), TickLoss(kA), HideDue(HideNow())},
                 {false, kA}}));

// Starts at 7 and sends facts numbered 6. A rectangle goes with every kind, so a console fact is
// turned away for its generation and not for lack of a place.
TEST(CaretTrackerTest, FactsOfAnotherGenerationChangeNothing) {
    CaretTracker tracker(7);
    for (CaretFactKind kind : {CaretFactKind::Asking, CaretFactKind::Found, CaretFactKind::Unanswered,
                               CaretFactKind::Gone, CaretFactKind::Moved, CaretFactKind::ConsoleCaret}) {
        CaretFact fact = MakeFact(kind, kA1, kR1);
        fact.generation = 6;
        EXPECT_EQ(tracker.Apply(fact, kA, kR1), Nothing()) << static_cast<int>(kind);
    }
    EXPECT_FALSE(tracker.Shown());
    EXPECT_EQ(tracker.Window(), 0u);
    // An Asking fact that slipped through would show up here, as it causes no action that the loop
    // could notice.
    EXPECT_FALSE(tracker.Asking());
}

TEST(CaretTrackerTest, TheInsideCacheHoldsUntilTheCaretChangesWindow) {
    CaretTracker tracker;
    CaretFact fact = MakeFact(CaretFactKind::Found, kA1, kR1, CaretRoute::SystemCaret);
    fact.generation = tracker.Generation();
    tracker.Apply(fact, kA);
    // Remembered for the root, but tied to the field that holds the caret at this moment, A1.
    tracker.RememberInside(kA);
    EXPECT_TRUE(tracker.KnownInside(kA));
    EXPECT_FALSE(tracker.KnownInside(kB));
    fact.rect = kR2;  // a move within the same window keeps it
    tracker.Apply(fact, kA);
    EXPECT_TRUE(tracker.KnownInside(kA));
    // A2 has the same root as A1, yet the remembered answer must go: a new field is enough to drop
    // it.
    fact.window = kA2;
    tracker.Apply(fact, kA);
    EXPECT_FALSE(tracker.KnownInside(kA));
}

TEST(CaretFactTest, TravelsWholeInAPostedMessage) {
    struct Case {
        const char* name;
        CaretFact fact;
    };
    CaretFact found = MakeFact(CaretFactKind::Found, 0x7FFF1234, {-300, -20, -298, -4}, CaretRoute::SystemCaret);
    found.generation = kCaretFactGenerationMask;
    // The cast sets all the high bits, so unpacking must restore them by sign extension.
    CaretFact highWindow = MakeFact(CaretFactKind::Gone, static_cast<WindowId>(intptr_t{-0x1234}));
    highWindow.generation = 5;
    highWindow.rect = {};
    // Filled in by hand because MakeFact sets a rectangle, whereas this fact travels as a cell.
    CaretFact console;
    console.kind = CaretFactKind::ConsoleCaret;
    console.window = 0x30;
    console.cell = {-2, 299};
    CaretFact moved;
    moved.kind = CaretFactKind::Moved;
    moved.window = 0x40;
    moved.child = -5;
    for (const Case& c : {Case{"found, negative corner, widest generation", found},
                          Case{"a sign-extended window handle", highWindow},
                          Case{"console cell", console}, Case{"move with its child id", moved}}) {
        const CaretFactParams params = PackCaretFact(c.fact);
        // Compares whole facts, so members a case leaves alone must come back with their default
        // values too.
        EXPECT_EQ(UnpackCaretFact(params.wParam, params.lParam), c.fact) << c.name;
    }
    // Differs from the first case in its route, which must survive packing along with the
    // rectangle.
    CaretFact uia = MakeFact(CaretFactKind::Found, 0x50, {10, 20, 11, 40}, CaretRoute::UiAutomation);
    const CaretFactParams params = PackCaretFact(uia);
    EXPECT_EQ(UnpackCaretFact(params.wParam, params.lParam), uia) << "found through UI Automation";
}

TEST(InputModeFactTest, TravelsWholeAndAnUnknownModeIsNone) {
    for (const InputMode mode : {InputMode::None, InputMode::Latin, InputMode::Hiragana, InputMode::Katakana,
                                 InputMode::Chinese, InputMode::English, InputMode::Hangul}) {
        const InputModeFact fact{kCaretFactGenerationMask, static_cast<WindowId>(intptr_t{-0x1234}), mode};
        const CaretFactParams params = PackInputModeFact(fact);
        EXPECT_EQ(UnpackInputModeFact(params.wParam, params.lParam), fact) << static_cast<int>(mode);
    }
    // Raw parameters instead of packed ones: a number that is no known mode must not be cast into
    // one.
    EXPECT_EQ(UnpackInputModeFact(0x10, 0x7F).mode, InputMode::None);
}

}  // namespace
