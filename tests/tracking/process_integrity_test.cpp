// The integrity level of a window's process as the system tells it, and what reading it costs
// on a caret event beside what the event costs anyway.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/fixtures/fixture_protocol.h"
#include "tests/tracking/tracking_test_support.h"
#include "tracking/caret_event.h"
#include "tracking/process_integrity.h"

namespace {

using tracking_test::FixtureProcess;

TEST(ProcessIntegrityTest, ReadsTheLevelOfThisProcessAndOfAnother) {
    const std::optional<IntegrityLevel> ours = ProcessIntegrityLevel(GetCurrentProcess());
    ASSERT_TRUE(ours) << "error " << GetLastError();
    auto fixture = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW, L"100 100");
    ASSERT_TRUE(fixture);
    const HWND top = fixture->WaitForWindow(fixture::kCaretWindowClass);
    ASSERT_TRUE(top);
    const UniqueKernelHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, fixture->Id()));
    ASSERT_TRUE(process);
    // Started by this process with its token: the same level (Wine gives every process one).
    EXPECT_EQ(ProcessIntegrityLevel(process.get()), ours);
    std::printf("integrity level of this process and of the fixture: 0x%X\n", static_cast<unsigned>(*ours));
    // Every route stays open for an equal.
    CProcessIntegrity integrity;
    EXPECT_EQ(integrity.RoutesForWindow(top), CaretRoutes{});
}

TEST(ProcessIntegrityTest, CostBesideACaretEvent) {
    // Figures for the eye, not a pass mark: reading the level afresh, the remembered level as
    // each caret question asks it, and the system caret query every caret event makes anyway.
    auto fixture = FixtureProcess::Start(ORVANE_FIXTURE_CARET_WINDOW, L"100 100");
    ASSERT_TRUE(fixture);
    const HWND top = fixture->WaitForWindow(fixture::kCaretWindowClass);
    ASSERT_TRUE(top);
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    const auto median = [&](auto&& step) {
        std::vector<double> us;
        for (int i = 0; i < 200; ++i) {
            LARGE_INTEGER start, end;
            QueryPerformanceCounter(&start);
            step();
            QueryPerformanceCounter(&end);
            us.push_back(1e6 * static_cast<double>(end.QuadPart - start.QuadPart) /
                         static_cast<double>(frequency.QuadPart));
        }
        std::sort(us.begin(), us.end());
        return us[us.size() / 2];
    };
    const double fresh = median([&] {
        CProcessIntegrity integrity;
        integrity.RoutesForWindow(top);
    });
    const double ours = median([] { CProcessIntegrity integrity; });
    CProcessIntegrity remembered;
    const double cached = median([&] { remembered.RoutesForWindow(top); });
    const double systemCaret = median([&] { SystemCaretRect(top); });
    std::printf("integrity level read afresh: median %.1f us (of which this process's own %.1f us); "
                "remembered: %.1f us; for reference, the system caret query: %.1f us\n",
                fresh - ours, ours, cached, systemCaret);
}

}  // namespace
