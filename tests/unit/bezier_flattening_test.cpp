/*
 * Checks the flatteners that turn quadratic and cubic Bezier curves into a move_to followed by
 * line_to vertices. The tests set a flattener up with init, pull its vertices until a stop
 * command, and compare the resulting polyline with the curve's own formula. The last test hands
 * the same two classes to agg::conv_curve, which then drives them from a stored path.
 */
#include "render/bezier_flattening.h"

#include <gtest/gtest.h>

#include <agg_conv_curve.h>
#include <agg_path_storage.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

struct Vertex {
    unsigned cmd;
    double x, y;
};

// The stop command ends the loop before it is stored, so an empty result means the source stopped
// at once.
template <typename Flattener>
std::vector<Vertex> Drain(Flattener& f) {
    std::vector<Vertex> out;
    double x, y;
    for (unsigned cmd; !agg::is_stop(cmd = f.vertex(&x, &y));) out.push_back({cmd, x, y});
    return out;
}

// Distance from p to the polyline.
double DistanceToPolyline(const std::vector<Vertex>& line, double px, double py) {
    // A line of fewer than two vertices has no segment and keeps this huge distance, which fails
    // the tolerance check.
    double best = 1e9;
    for (size_t i = 1; i < line.size(); ++i) {
        double ax = line[i - 1].x, ay = line[i - 1].y, bx = line[i].x, by = line[i].y;
        double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        // Projects the point onto the segment and clamps to its ends: for (0, 0)-(100, 0) and the
        // point (120, 0), t is 1.2, becomes 1, and the distance is 20. A zero-length segment would
        // divide by zero, so it counts as its start point.
        double t = len2 > 0 ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(ax + t * dx - px, ay + t * dy - py));
    }
    return best;
}

TEST(BezierFlattening, PolylineStartsAndEndsExactlyAndStaysWithinTolerance) {
    struct Case {
        const char* name;
        std::vector<double> points;  // 6 for quadratic, 8 for cubic
        double scale;
    } cases[] = {
        {"gentle quadratic", {0, 0, 50, 10, 100, 0}, 1.0},
        {"sharp quadratic", {0, 0, 300, 900, 10, 0}, 1.0},
        {"quadratic, finer scale", {0, 0, 50, 80, 100, 0}, 4.0},
        {"cubic S", {0, 0, 100, 200, -100, 200, 0, 400}, 1.0},
        {"cubic loop", {0, 0, 200, 100, -100, 100, 100, 0}, 2.0},
        {"glyph-sized cubic", {3.1, 2.2, 3.9, 5.0, 6.2, 5.5, 7.0, 2.0}, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& p = c.points;
        std::vector<Vertex> line;
        std::function<std::pair<double, double>(double)> curve;
        if (p.size() == 6) {
            QuadraticFlattener f;
            f.approximation_scale(c.scale);
            f.init(p[0], p[1], p[2], p[3], p[4], p[5]);
            line = Drain(f);
            curve = [p](double t) {
                double s = 1 - t;
                return std::pair{s * s * p[0] + 2 * s * t * p[2] + t * t * p[4],
                                 s * s * p[1] + 2 * s * t * p[3] + t * t * p[5]};
            };
        } else {
            CubicFlattener f;
            f.approximation_scale(c.scale);
            f.init(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
            line = Drain(f);
            curve = [p](double t) {
                double s = 1 - t;
                return std::pair{s * s * s * p[0] + 3 * s * s * t * p[2] + 3 * s * t * t * p[4] + t * t * t * p[6],
                                 s * s * s * p[1] + 3 * s * s * t * p[3] + 3 * s * t * t * p[5] + t * t * t * p[7]};
            };
        }
        ASSERT_GE(line.size(), 2u);
        EXPECT_EQ(line.front().cmd, unsigned(agg::path_cmd_move_to));
        EXPECT_EQ(line.front().x, p[0]);
        EXPECT_EQ(line.front().y, p[1]);
        // Exact comparison, since neighbouring spans must meet without a gap. The last two numbers
        // are the end point for 6 and 8 values alike.
        EXPECT_EQ(line.back().x, p[p.size() - 2]);
        EXPECT_EQ(line.back().y, p[p.size() - 1]);
        for (size_t i = 1; i < line.size(); ++i) EXPECT_EQ(line[i].cmd, unsigned(agg::path_cmd_line_to));
        double worst = 0;
        for (int i = 0; i <= 1000; ++i) {
            auto [x, y] = curve(i / 1000.0);
            worst = std::max(worst, DistanceToPolyline(line, x, y));
        }
        // The permitted error shrinks as the scale grows: 0.25 at scale 1, 0.0625 at scale 4.
        EXPECT_LE(worst, 0.25 / c.scale);
    }
}

TEST(BezierFlattening, StraightSpansNeedOneSegmentAndResetStops) {
    CubicFlattener f;
    // Evenly spaced points on one line, so a move_to and a single line_to describe the curve
    // fully.
    f.init(0, 0, 1, 1, 2, 2, 3, 3);
    EXPECT_EQ(Drain(f).size(), 2u);
    f.init(0, 0, 50, 90, 100, 0, 120, 40);
    // Reset comes after init and before any vertex is read, so the pending curve must yield
    // nothing.
    f.reset();
    EXPECT_TRUE(Drain(f).empty());
}

TEST(BezierFlattening, DrivesAggCurveConverter) {
    agg::path_storage path;
    path.move_to(0, 0);
    path.curve3(50, 100, 100, 0);
    path.curve4(120, -50, 150, 50, 200, 0);
    path.line_to(200, -20);
    agg::conv_curve<agg::path_storage, QuadraticFlattener, CubicFlattener> curves(path);
    curves.rewind(0);
    std::vector<Vertex> out;
    double x, y;
    for (unsigned cmd; !agg::is_stop(cmd = curves.vertex(&x, &y));) out.push_back({cmd, x, y});
    // The points on the path alone would give four vertices, so more than six shows that the
    // curves were subdivided.
    ASSERT_GT(out.size(), 6u);
    EXPECT_EQ(out.front().cmd, unsigned(agg::path_cmd_move_to));
    int moves = 0;
    bool passedMid = false, passedEnd = false;
    for (const Vertex& v : out) {
        // Each flattener begins with its own move_to; passing those on would make three and break
        // the contour apart.
        moves += v.cmd == agg::path_cmd_move_to;
        passedMid |= v.x == 100 && v.y == 0;
        passedEnd |= v.x == 200 && v.y == 0;
    }
    EXPECT_EQ(moves, 1);  // the spans join into one contour
    EXPECT_TRUE(passedMid);
    EXPECT_TRUE(passedEnd);
    EXPECT_EQ(out.back().x, 200);
    EXPECT_EQ(out.back().y, -20);
}

}  // namespace
