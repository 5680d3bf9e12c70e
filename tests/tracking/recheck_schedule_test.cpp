// When the tick asks again for what it keeps about the window in front: at once for another
// window or a reported change, and every few ticks besides.
#include <gtest/gtest.h>

#include "tracking/recheck_schedule.h"

namespace {

constexpr unsigned kPeriod = 4;

// How many of `ticks` ticks ask, for one window and count.
int Asks(RecheckSchedule& schedule, uintptr_t window, unsigned changes, int ticks) {
    int asks = 0;
    for (int i = 0; i < ticks; ++i) asks += schedule.Due(window, changes) ? 1 : 0;
    return asks;
}

TEST(RecheckScheduleTest, AQuietWindowIsAskedOnceAndThenEveryFewTicks) {
    RecheckSchedule schedule(kPeriod);
    EXPECT_TRUE(schedule.Due(0x10, 0));
    EXPECT_EQ(Asks(schedule, 0x10, 0, kPeriod - 1), 0);
    EXPECT_TRUE(schedule.Due(0x10, 0));
    EXPECT_EQ(Asks(schedule, 0x10, 0, 3 * kPeriod), 3);
}

TEST(RecheckScheduleTest, AnotherWindowAReportedChangeOrAForgetAsksAtTheNextTick) {
    struct Case {
        const char* what;
        uintptr_t window;
        unsigned changes;
        bool forget;
    };
    const Case cases[] = {
        {"another window", 0x20, 7, false},
        {"a reported change", 0x10, 8, false},
        {"a count that went round", 0x10, 0, false},
        {"forgotten", 0x10, 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecheckSchedule schedule(kPeriod);
        ASSERT_TRUE(schedule.Due(0x10, 7));
        ASSERT_FALSE(schedule.Due(0x10, 7));
        if (c.forget) schedule.Forget();
        EXPECT_TRUE(schedule.Due(c.window, c.changes));
        // The new state is what later ticks compare with.
        EXPECT_EQ(Asks(schedule, c.window, c.changes, kPeriod - 1), 0);
    }
}

}  // namespace
