#pragma once
// Curve approximators for agg::conv_curve: quadratic and cubic Bezier spans flattened into line
// segments. The span is cut into n equal parameter steps, n taken from Wang's bound on the second
// differences of the control points, so that no point of the polyline lies further than
// kTolerance / approximation_scale pixels from the curve. Glyph outlines at icon sizes need a few
// segments per span, and uniform steps keep the code obviously correct.
#include <agg_basics.h>
#include <agg_curves.h>  // curve_approximation_method_e only; its classes are not used

#include <algorithm>
#include <array>
#include <cmath>

template <int Degree>
class BezierFlattener {
    static_assert(Degree == 2 || Degree == 3);

public:
    static constexpr double kTolerance = 0.25;  // pixels, at approximation scale 1
    static constexpr int kMaxSegments = 256;

    BezierFlattener() = default;

    void reset() { m_step = -1; }

    // Quadratic: start, control, end.
    void init(double x1, double y1, double x2, double y2, double x3, double y3) {
        static_assert(Degree == 2);
        Init({Point{x1, y1}, Point{x2, y2}, Point{x3, y3}});
    }
    // Cubic: start, two controls, end.
    void init(double x1, double y1, double x2, double y2, double x3, double y3, double x4,
              double y4) {
        static_assert(Degree == 3);
        Init({Point{x1, y1}, Point{x2, y2}, Point{x3, y3}, Point{x4, y4}});
    }

    void approximation_method(agg::curve_approximation_method_e) {}
    agg::curve_approximation_method_e approximation_method() const { return agg::curve_inc; }
    void approximation_scale(double scale) { m_scale = scale > 0 ? scale : 1.0; }
    double approximation_scale() const { return m_scale; }
    // Angle and cusp limits refine strokes of wide lines; filled outlines do not need them.
    void angle_tolerance(double) {}
    double angle_tolerance() const { return 0.0; }
    void cusp_limit(double) {}
    double cusp_limit() const { return 0.0; }

    void rewind(unsigned) { m_step = m_segments >= 0 ? 0 : -1; }

    // The start as move_to, then one line_to per segment ending exactly at the end point.
    unsigned vertex(double* x, double* y) {
        if (m_step < 0 || m_step > m_segments) return agg::path_cmd_stop;
        Point p = m_step == m_segments ? m_points[Degree] : At(double(m_step) / m_segments);
        *x = p.x;
        *y = p.y;
        return m_step++ == 0 ? unsigned(agg::path_cmd_move_to) : unsigned(agg::path_cmd_line_to);
    }

    int Segments() const { return m_segments; }

private:
    struct Point {
        double x, y;
    };

    void Init(const std::array<Point, Degree + 1>& points) {
        m_points = points;
        // Largest second difference of the control points.
        double m = 0;
        for (int i = 0; i + 2 <= Degree; ++i) {
            double dx = points[i].x - 2 * points[i + 1].x + points[i + 2].x;
            double dy = points[i].y - 2 * points[i + 1].y + points[i + 2].y;
            m = std::max(m, std::hypot(dx, dy));
        }
        double tolerance = kTolerance / m_scale;
        double n = std::ceil(std::sqrt(Degree * (Degree - 1) * m / (8 * tolerance)));
        m_segments = static_cast<int>(std::clamp(n, 1.0, double(kMaxSegments)));
        m_step = 0;
    }

    Point At(double t) const {
        double s = 1 - t;
        if constexpr (Degree == 2) {
            double a = s * s, b = 2 * s * t, c = t * t;
            return {a * m_points[0].x + b * m_points[1].x + c * m_points[2].x,
                    a * m_points[0].y + b * m_points[1].y + c * m_points[2].y};
        } else {
            double a = s * s * s, b = 3 * s * s * t, c = 3 * s * t * t, d = t * t * t;
            return {a * m_points[0].x + b * m_points[1].x + c * m_points[2].x + d * m_points[3].x,
                    a * m_points[0].y + b * m_points[1].y + c * m_points[2].y + d * m_points[3].y};
        }
    }

    std::array<Point, Degree + 1> m_points{};
    double m_scale = 1.0;
    int m_segments = -1;
    int m_step = -1;
};

using QuadraticFlattener = BezierFlattener<2>;
using CubicFlattener = BezierFlattener<3>;
