// The routes a caret may be found by across integrity levels: only the system caret for a
// window of a higher process, every route otherwise, and every route where a level is unknown.
#include <gtest/gtest.h>

#include <optional>

#include "tracking/integrity_level.h"

namespace {

using namespace integrity;

constexpr CaretRoutes kEvery{};
constexpr CaretRoutes kSystemCaretOnly{true, false, false, false};

TEST(IntegrityLevelTest, OnlyAHigherProcessIsAskedNothing) {
    struct Case {
        std::optional<IntegrityLevel> theirs;
        std::optional<IntegrityLevel> ours;
        CaretRoutes expected;
    };
    const Case cases[] = {
        // An ordinary window of an ordinary user's session.
        {kMedium, kMedium, kEvery},
        // Task Manager, an administrator's console.
        {kHigh, kMedium, kSystemCaretOnly},
        // The boundary: one step above is above.
        {kMedium + 1, kMedium, kSystemCaretOnly},
        {kMediumPlus, kMedium, kSystemCaretOnly},
        {kMedium, kMedium + 1, kEvery},
        // Run as administrator, the program asks its equals and those below.
        {kHigh, kHigh, kEvery},
        {kMedium, kHigh, kEvery},
        {kLow, kMedium, kEvery},
        {kUntrusted, kLow, kEvery},
        {kSystem, kHigh, kSystemCaretOnly},
        {kSystem, kLow, kSystemCaretOnly},
        // Levels that could not be read change nothing.
        {std::nullopt, kMedium, kEvery},
        {kSystem, std::nullopt, kEvery},
        {std::nullopt, std::nullopt, kEvery},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "theirs " << c.theirs.value_or(0xFFFFFFFF)
                                        << ", ours " << c.ours.value_or(0xFFFFFFFF));
        EXPECT_EQ(RoutesAcross(c.theirs, c.ours), c.expected);
    }
}

}  // namespace
