// The Win32 font engine driven by agg's own font cache manager and rasterizer, as the acronym
// icons use it. Wine substitutes a system font for "Trebuchet MS": tests check shapes and
// proportions, not exact pixels.
#include "render/font_engine_win32.h"

#include <gtest/gtest.h>

#include <agg_conv_curve.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_p.h>

#include "render/bezier_flattening.h"

namespace {

using CacheManager = agg::font_cache_manager<FontEngineWin32>;
using Curves = agg::conv_curve<CacheManager::path_adaptor_type, QuadraticFlattener, CubicFlattener>;

class FontEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc);
        engine.height(300);
        engine.weight(FW_REGULAR);
        ASSERT_TRUE(engine.create_font(L"Trebuchet MS", agg::glyph_ren_outline));
    }

    // Covered area (in pixels) of a glyph drawn at `scale`, and the extent of the covered cells.
    struct Coverage {
        double area = 0;
        int minX = INT32_MAX, maxX = INT32_MIN, minY = INT32_MAX, maxY = INT32_MIN;
    };
    Coverage Rasterize(const agg::glyph_cache* glyph, double x, double y, double scale) {
        agg::rasterizer_scanline_aa<> rasterizer;
        cache.init_embedded_adaptors(glyph, x, y, scale);
        Curves curves(cache.path_adaptor());
        rasterizer.add_path(curves);
        Coverage c;
        agg::scanline_p8 sl;
        if (!rasterizer.rewind_scanlines()) return c;
        sl.reset(rasterizer.min_x(), rasterizer.max_x());
        while (rasterizer.sweep_scanline(sl)) {
            auto span = sl.begin();
            for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
                int len = span->len < 0 ? -span->len : span->len;
                for (int i = 0; i < len; ++i) {
                    unsigned cover = span->len < 0 ? span->covers[0] : span->covers[i];
                    if (!cover) continue;
                    c.area += cover / 255.0;
                    c.minX = std::min(c.minX, span->x + i), c.maxX = std::max(c.maxX, span->x + i);
                    c.minY = std::min(c.minY, sl.y()), c.maxY = std::max(c.maxY, sl.y());
                }
            }
        }
        return c;
    }

    UniqueHdc dc{CreateCompatibleDC(nullptr)};
    FontEngineWin32 engine{dc.get()};
    CacheManager cache{engine, 32};
};

TEST_F(FontEngineTest, CapitalLettersHaveOutlinesOfTheFontSize) {
    for (wchar_t letter : {L'E', L'N', L'R', L'U', L'O', L'W'}) {
        SCOPED_TRACE(static_cast<char>(letter));
        const agg::glyph_cache* glyph = cache.glyph(letter);
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph->data_type, agg::glyph_data_outline);
        EXPECT_GT(glyph->data_size, 0u);
        int height = glyph->bounds.y2 - glyph->bounds.y1;
        EXPECT_GT(height, 150);  // a capital of a 300-pixel font
        EXPECT_LT(height, 300);
        EXPECT_GE(glyph->bounds.y1, -5);  // capitals stand on the baseline
        EXPECT_GT(glyph->advance_x, glyph->bounds.x2 - glyph->bounds.x1 - 10);
        EXPECT_EQ(glyph->advance_y, 0);
    }
}

TEST_F(FontEngineTest, ScaledOutlineFillsItsBoundsAtThePenPosition) {
    const agg::glyph_cache* glyph = cache.glyph(L'E');
    ASSERT_NE(glyph, nullptr);
    const double k = 0.1, x = 5, y = 3;
    Coverage c = Rasterize(glyph, x, y, k);
    // The drawing lies where the bounds say, moved to (x, y) and scaled.
    EXPECT_NEAR(c.minX, x + k * glyph->bounds.x1, 1.5);
    EXPECT_NEAR(c.maxX + 1, x + k * glyph->bounds.x2, 1.5);
    EXPECT_NEAR(c.minY, y + k * glyph->bounds.y1, 1.5);
    EXPECT_NEAR(c.maxY + 1, y + k * glyph->bounds.y2, 1.5);
    // An E covers a good part of its box, but not all of it.
    double box = k * k * (glyph->bounds.x2 - glyph->bounds.x1) * (glyph->bounds.y2 - glyph->bounds.y1);
    EXPECT_GT(c.area, 0.3 * box);
    EXPECT_LT(c.area, 0.8 * box);
}

TEST_F(FontEngineTest, CurvedLetterKeepsItsCounterOpen) {
    // An O drawn large: its middle is empty, its ring is not (winding of the two contours).
    const agg::glyph_cache* glyph = cache.glyph(L'O');
    ASSERT_NE(glyph, nullptr);
    Coverage ring = Rasterize(glyph, 0, 0, 0.2);
    double box = 0.04 * (glyph->bounds.x2 - glyph->bounds.x1) * (glyph->bounds.y2 - glyph->bounds.y1);
    EXPECT_GT(ring.area, 0.2 * box);
    EXPECT_LT(ring.area, 0.6 * box);
}

TEST_F(FontEngineTest, SpaceHasAnAdvanceButNoOutline) {
    const agg::glyph_cache* glyph = cache.glyph(L' ');
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->advance_x, 30);
    EXPECT_EQ(Rasterize(glyph, 0, 0, 1).area, 0);
}

TEST_F(FontEngineTest, GlyphsAreCachedPerFontAndHeight) {
    const agg::glyph_cache* first = cache.glyph(L'E');
    EXPECT_EQ(cache.glyph(L'E'), first);
    engine.height(150);
    ASSERT_TRUE(engine.create_font(L"Trebuchet MS", agg::glyph_ren_outline));
    const agg::glyph_cache* half = cache.glyph(L'E');
    ASSERT_NE(half, nullptr);
    EXPECT_NE(half, first);
    EXPECT_NEAR(half->bounds.y2 - half->bounds.y1, (first->bounds.y2 - first->bounds.y1) / 2.0, 3);
}

TEST_F(FontEngineTest, KerningOfAnUnknownPairChangesNothing) {
    double x = 10, y = 0;
    EXPECT_FALSE(engine.add_kerning(0xFFFF, 0xFFFE, &x, &y));
    EXPECT_EQ(x, 10);
}

TEST(FontEngine, OnlyOutlinesAreOffered) {
    UniqueHdc dc(CreateCompatibleDC(nullptr));
    FontEngineWin32 engine(dc.get());
    EXPECT_FALSE(engine.create_font(L"Trebuchet MS", agg::glyph_ren_native_gray8));
    EXPECT_FALSE(engine.prepare_glyph(L'E'));
}

}  // namespace
