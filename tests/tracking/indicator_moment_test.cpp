// The indicator shown for a moment after a change: the whole time at full opacity, a fade in
// falling steps, then hidden with no timer until the next change; a change at any point starts
// it all again, and "always" never hides it and needs no timer.
#include <gtest/gtest.h>

#include <vector>

#include "tracking/indicator_moment.h"

namespace {

struct Step {
    bool visible;
    uint8_t alpha;
    uint32_t timerMs;
    bool operator==(const Step&) const = default;
};

Step Now(const IndicatorMoment& moment) { return {moment.Visible(), moment.Alpha(200), moment.NextTimerMs()}; }

TEST(IndicatorMomentTest, ShownForTheTimeThenFadedInStepsThenHiddenWithoutATimer) {
    IndicatorMoment moment(1500);
    EXPECT_EQ(Now(moment), (Step{false, 200, 0})) << "hidden until the first change";
    moment.TimerDue();  // a late timer of a moment already over changes nothing
    EXPECT_FALSE(moment.Visible());

    moment.Change();
    std::vector<Step> steps{Now(moment)};
    for (int i = 0; i < IndicatorMoment::kFadeSteps; ++i) {
        moment.TimerDue();
        steps.push_back(Now(moment));
    }
    const std::vector<Step> expected{
        {true, 200, 1500}, {true, 150, 50}, {true, 100, 50}, {true, 50, 50}, {false, 200, 0}};
    EXPECT_EQ(steps, expected);
}

TEST(IndicatorMomentTest, AChangeDuringTheFadeShowsItAtFullOpacityForTheWholeTime) {
    IndicatorMoment moment(1000);
    moment.Change();
    moment.TimerDue();
    moment.TimerDue();
    ASSERT_TRUE(moment.Fading());
    moment.Change();
    EXPECT_FALSE(moment.Fading());
    EXPECT_EQ(Now(moment), (Step{true, 200, 1000}));
}

TEST(IndicatorMomentTest, AlwaysShownNeedsNoTimerAndAnyOtherTimeStartsHidden) {
    for (const int32_t always : {0, -5}) {
        IndicatorMoment moment(always);
        EXPECT_TRUE(moment.Always());
        moment.Change();
        moment.TimerDue();
        EXPECT_EQ(Now(moment), (Step{true, 200, 0}));
    }
    IndicatorMoment moment;
    moment.SetShowFor(3000);
    EXPECT_FALSE(moment.Visible());
    moment.Change();
    moment.SetShowFor(0);
    EXPECT_EQ(Now(moment), (Step{true, 200, 0}));
}

}  // namespace
