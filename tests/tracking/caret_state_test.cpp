// The caret state under its lock, and the tick's caret-loss check on real windows.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_state.h"

namespace {

using tracking_test::CreateTestWindow;
using tracking_test::TestWindow;

// Drives CCaretState with real window handles: a front window, a field inside it, a window inside
// that field, and a separate top-level window. SetCaretState stores a shown flag together with a
// window, and CheckCaretLoss judges that window against the front one, signalling the event on a
// loss. The state's lock must be initialised before the first call and is terminated after each
// test. The last test reads the fields directly, under that same lock, while another thread's
// writes go on.
class CaretStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_state.m_cs.Init();
        // Auto-reset and initially unsignalled, so one successful wait clears it.
        m_event.reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
        m_front = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
        m_field = CreateTestWindow(L"OrvaneTrackingChild", WS_CHILD, {0, 0, 50, 20},
                                   m_front.get());
        m_inner = CreateTestWindow(L"OrvaneTrackingChild", WS_CHILD, {0, 0, 10, 10},
                                   m_field.get());
        m_other = CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 200, 100});
        // A fatal failure here skips the test body but still runs TearDown, so the lock is
        // initialised first to keep Init and Term paired.
        ASSERT_TRUE(m_event && m_front.get() && m_field.get() && m_inner.get() && m_other.get());
    }
    void TearDown() override { m_state.m_cs.Term(); }

    // The zero timeout polls without blocking. A true result also consumes the signal, so a second
    // call reports only a newer one.
    bool EventSignalled() { return WaitForSingleObject(m_event.get(), 0) == WAIT_OBJECT_0; }

    CCaretState m_state;
    UniqueKernelHandle m_event;
    TestWindow m_front, m_field, m_inner, m_other;
};

TEST_F(CaretStateTest, StartsWithoutACaret) {
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), nullptr);
}

TEST_F(CaretStateTest, SetStoresThePair) {
    m_state.SetCaretState(TRUE, m_field.get());
    EXPECT_TRUE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_field.get());
    // Hiding the caret still records the window passed with it.
    m_state.SetCaretState(FALSE, m_other.get());
    EXPECT_FALSE(m_state.IsCaretShown());
    EXPECT_EQ(m_state.CaretWindow(), m_other.get());
}

struct LossCase {
    const char* name;
    int caretWindow;  // 0 none, 1 the foreground window, 2 its field, 3 inside the field, 4 another
    bool lost;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

class CaretLossTest : public CaretStateTest, public ::testing::WithParamInterface<LossCase> {
protected:
    HWND Window(int which) {
        // Indexed by LossCase::caretWindow without a bounds check, so a new case number needs an
        // entry here.
        const HWND windows[] = {nullptr, m_front.get(), m_field.get(), m_inner.get(),
                                m_other.get()};
        return windows[which];
    }
};

TEST_P(CaretLossTest, Check) {
    const LossCase& c = GetParam();
    // Case 0 stores TRUE with a null window, so its loss comes from the window and not from the
    // flag.
    m_state.SetCaretState(TRUE, Window(c.caretWindow));
    EXPECT_EQ(m_state.CheckCaretLoss(m_front.get(), m_event.get()), c.lost);
    EXPECT_EQ(EventSignalled(), c.lost);
    if (c.lost) {
        // The loss is recorded against the window in front, so the next tick does not fire again.
        EXPECT_FALSE(m_state.IsCaretShown());
        EXPECT_EQ(m_state.CaretWindow(), m_front.get());
        EXPECT_FALSE(m_state.CheckCaretLoss(m_front.get(), m_event.get()));
        // The earlier EventSignalled call already took the first signal, so one seen here would
        // come from the repeated check.
        EXPECT_FALSE(EventSignalled());
    } else {
        EXPECT_TRUE(m_state.IsCaretShown());
        EXPECT_EQ(m_state.CaretWindow(), Window(c.caretWindow));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CaretLossTest,
                         ::testing::Values(LossCase{"no caret reported yet", 0, true},
                                           LossCase{"caret in the foreground window", 1, false},
                                           LossCase{"caret in a field of it", 2, false},
                                           LossCase{"caret deeper inside it", 3, false},
                                           LossCase{"caret in another window", 4, true}));

TEST_F(CaretStateTest, LossOfAWindowThatIsGone) {
    HWND gone = nullptr;
    {
        // The inner scope ends the life of closed before the check, leaving gone as a bare handle
        // value.
        TestWindow closed =
            CreateTestWindow(L"OrvaneTrackingTop", WS_OVERLAPPEDWINDOW, {0, 0, 10, 10});
        gone = closed.get();
    }
    m_state.SetCaretState(TRUE, gone);
    EXPECT_TRUE(m_state.CheckCaretLoss(m_front.get(), m_event.get()));
    EXPECT_TRUE(EventSignalled());
}

TEST_F(CaretStateTest, ReadersNeverSeeHalfAChange) {
    // Two states that differ in both fields: a reader under the lock sees one or the other.
    const HWND a = m_field.get();
    const HWND b = m_other.get();
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            // Held for one pass only: both fields are read under a single hold, and the writer
            // gets its turn between passes.
            CCriticalSectionLock lock(m_state.m_cs);
            // Even passes of the writer store TRUE with a, odd ones FALSE with b, so TRUE with b
            // would count as torn. The null window covers reads made before the first write.
            const bool consistent = (m_state.m_bCaretShown && m_state.m_hCaretWnd == a) ||
                                    (!m_state.m_bCaretShown && m_state.m_hCaretWnd == b) ||
                                    m_state.m_hCaretWnd == nullptr;
            if (!consistent) ++torn;
        }
    });
    for (int i = 0; i < 200000; ++i) m_state.SetCaretState(i % 2 == 0, i % 2 == 0 ? a : b);
    // Must come before join, since the reader loops until it sees the flag.
    stop = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

}  // namespace
