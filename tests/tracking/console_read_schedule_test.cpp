// When the tick reads the console in front: on every sign of a change, and now and then without.
#include <gtest/gtest.h>

#include "tracking/console_read_schedule.h"

namespace {

using Sight = ConsoleReadSchedule::Sight;

// A console in front whose user last typed long ago.
Sight Quiet(uint32_t now) { return {0x1234, now, 0x10, {100, 50, 740, 350}}; }

// Ticks 300 ms apart from `now`; how many of `ticks` read.
int Reads(ConsoleReadSchedule& schedule, Sight sight, int ticks) {
    int reads = 0;
    for (int i = 0; i < ticks; ++i, sight.now += 300) reads += schedule.Due(sight) ? 1 : 0;
    return reads;
}

TEST(ConsoleReadScheduleTest, QuietConsoleIsReadOnceAndThenNowAndThen) {
    ConsoleReadSchedule schedule;
    EXPECT_TRUE(schedule.Due(Quiet(100000)));
    EXPECT_EQ(Reads(schedule, Quiet(100300), ConsoleReadSchedule::kQuietTicks - 1), 0);
    EXPECT_TRUE(schedule.Due(Quiet(103000)));
    EXPECT_EQ(Reads(schedule, Quiet(103300), 3 * ConsoleReadSchedule::kQuietTicks), 3);
}

TEST(ConsoleReadScheduleTest, EverySignOfAChangeReadsAtTheNextTick) {
    struct Case {
        const char* what;
        void (*change)(ConsoleReadSchedule&, Sight&);
        int readsOverNextTicks;  // of the next five ticks, the change's tick included
    };
    const Case cases[] = {
        {"another window", [](ConsoleReadSchedule&, Sight& s) { s.window = 0x5678; }, 1},
        {"the window moved", [](ConsoleReadSchedule&, Sight& s) { s.client.left += 1; }, 1},
        {"the window resized", [](ConsoleReadSchedule&, Sight& s) { s.client.bottom -= 20; }, 1},
        {"a caret event", [](ConsoleReadSchedule& c, Sight&) { c.Changed(); }, 1},
        // Read on until the switch it may have asked for has taken effect.
        {"input just now", [](ConsoleReadSchedule&, Sight& s) { s.lastInput = s.now; }, 4},
        {"input since the last tick, a while ago",
         [](ConsoleReadSchedule&, Sight& s) { s.lastInput = s.now - 2000; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConsoleReadSchedule schedule;
        Sight sight = Quiet(200000);
        ASSERT_TRUE(schedule.Due(sight));
        sight.now += 300;
        ASSERT_FALSE(schedule.Due(sight));
        sight.now += 300;
        c.change(schedule, sight);
        EXPECT_EQ(Reads(schedule, sight, 5), c.readsOverNextTicks);
    }
}

TEST(ConsoleReadScheduleTest, TickCountWrapping) {
    ConsoleReadSchedule schedule;
    Sight sight = Quiet(0xFFFFFF00u);
    sight.lastInput = 0xFFFFFE00u;  // 256 ms before now
    EXPECT_TRUE(schedule.Due(sight));
    sight.now += 300;  // wraps to 0x2C; the input is 556 ms old
    EXPECT_TRUE(schedule.Due(sight));
    sight.now += 600;  // 1156 ms old: settled
    EXPECT_FALSE(schedule.Due(sight));
}

}  // namespace
