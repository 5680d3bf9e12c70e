// The tick's caret-loss check on real windows: which caret windows count as inside the window in
// front.
#include <gtest/gtest.h>

#include <ostream>

#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_loss.h"

namespace {

using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

class CaretLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_front = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
        m_field = CreateTestWindow(L"OrvaneTrackingChild", WS_CHILD, {0, 0, 50, 20},
                                   m_front.get());
        m_inner = CreateTestWindow(L"OrvaneTrackingChild", WS_CHILD, {0, 0, 10, 10},
                                   m_field.get());
        m_other = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
        ASSERT_TRUE(m_front.get() && m_field.get() && m_inner.get() && m_other.get());
    }

    // The caret state with a caret shown in `window`.
    void ShowIn(HWND window) {
        CaretFact fact;
        fact.kind = CaretFactKind::Found;
        fact.route = CaretRoute::SystemCaret;
        fact.generation = m_caret.Generation();
        fact.window = ToWindowId(window);
        fact.rect = {1, 2, 3, 20};
        m_caret.Apply(fact, 0);
    }

    CaretTracker m_caret;
    TestWindow m_front, m_field, m_inner, m_other;
};

struct LossCase {
    const char* name;
    int caretWindow;  // 0 none, 1 the foreground window, 2 its field, 3 inside the field, 4 another
    bool lost;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class CaretLossCaseTest : public CaretLossTest, public ::testing::WithParamInterface<LossCase> {
protected:
    HWND Window(int which) {
        const HWND windows[] = {nullptr, m_front.get(), m_field.get(), m_inner.get(),
                                m_other.get()};
        return windows[which];
    }
};

TEST_P(CaretLossCaseTest, Check) {
    const LossCase& c = GetParam();
    if (c.caretWindow) ShowIn(Window(c.caretWindow));
    EXPECT_EQ(CheckCaretLoss(m_caret, m_front.get()).startHideDelay, c.lost);
    if (c.lost) {
        // The loss is recorded against the window in front, so the next tick does not fire again.
        EXPECT_FALSE(m_caret.Shown());
        EXPECT_EQ(m_caret.Window(), ToWindowId(m_front.get()));
        EXPECT_EQ(CheckCaretLoss(m_caret, m_front.get()), CaretActions{});
    } else {
        EXPECT_TRUE(m_caret.Shown());
        EXPECT_EQ(m_caret.Window(), ToWindowId(Window(c.caretWindow)));
        // Asked again, the answer comes from what the first check found.
        EXPECT_EQ(CheckCaretLoss(m_caret, m_front.get()), CaretActions{});
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CaretLossCaseTest,
                         ::testing::Values(LossCase{"no caret reported yet", 0, true},
                                           LossCase{"caret in the foreground window", 1, false},
                                           LossCase{"caret in a field of it", 2, false},
                                           LossCase{"caret deeper inside it", 3, false},
                                           LossCase{"caret in another window", 4, true}));

TEST_F(CaretLossTest, LossOfAWindowThatIsGone) {
    HWND gone = nullptr;
    {
        TestWindow closed =
            CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10});
        gone = closed.get();
    }
    ShowIn(gone);
    EXPECT_TRUE(CheckCaretLoss(m_caret, m_front.get()).startHideDelay);
}

TEST_F(CaretLossTest, AFieldMovedIntoAnotherWindowIsAskedAboutAgain) {
    ShowIn(m_field.get());
    ASSERT_EQ(CheckCaretLoss(m_caret, m_front.get()), CaretActions{});
    // Another caret window inside the same window: the walk is made again for it.
    ShowIn(m_inner.get());
    SetParent(m_inner.get(), m_other.get());
    EXPECT_TRUE(CheckCaretLoss(m_caret, m_front.get()).startHideDelay);
}

}  // namespace
