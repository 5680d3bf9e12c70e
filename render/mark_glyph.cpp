#include "render/mark_glyph.h"

#include <agg_conv_curve.h>
#include <agg_font_cache_manager.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>

#include <algorithm>
#include <cmath>

#include "framework/screen_dc.h"
#include "render/bezier_flattening.h"
#include "render/font_engine_win32.h"

namespace {

constexpr double kFontHeight = 300;  // glyphs are measured in pixels of this font

using CacheManager = agg::font_cache_manager<FontEngineWin32>;
using GlyphCurves = agg::conv_curve<CacheManager::path_adaptor_type, QuadraticFlattener, CubicFlattener>;

}  // namespace

struct MarkGlyphPainter::Engine {
    UniqueHdc dc = CreateScreenCompatibleDC();
    FontEngineWin32 engine{dc.get()};
    CacheManager cache{engine, 32};
    bool fontMade = false;

    explicit Engine(const std::wstring& face) {
        if (!dc) return;
        engine.height(kFontHeight);
        engine.weight(FW_REGULAR);
        fontMade = engine.create_font(face.c_str(), agg::glyph_ren_outline);
    }
};

MarkGlyphPainter::MarkGlyphPainter(const std::wstring& face) : m_engine(std::make_unique<Engine>(face)) {}

MarkGlyphPainter::~MarkGlyphPainter() = default;

bool MarkGlyphPainter::Ready() const { return m_engine->fontMade; }

std::vector<uint32_t> MarkGlyphPainter::Draw(char16_t ch, int side, double fill, uint32_t ink, uint32_t background) {
    if (!Ready() || side <= 0) return {};
    const agg::glyph_cache* glyph = m_engine->cache.glyph(ch);
    if (!glyph) return {};
    const double width = glyph->bounds.x2 - glyph->bounds.x1, height = glyph->bounds.y2 - glyph->bounds.y1;
    if (width <= 0 || height <= 0) return {};

    std::vector<uint32_t> pixels(size_t(side) * side, background >> 24 ? background : 0);
    // The outline's longer side spans whole pixels and its box starts on a pixel edge, so that
    // the strokes along it stay as sharp as the font allows.
    const double target = std::max(1.0, std::floor(side * fill));
    const double k = target / std::max(width, height);
    const double left = std::round((side - k * width) / 2), bottom = std::round((side - k * height) / 2);
    // A negative stride puts row 0 at the end of the buffer: y grows upwards, as in the outlines.
    agg::rendering_buffer buffer(reinterpret_cast<agg::int8u*>(pixels.data()), side, side, -4 * side);
    agg::pixfmt_bgra32 format(buffer);
    agg::renderer_base<agg::pixfmt_bgra32> renderer(format);
    agg::rasterizer_scanline_aa<> rasterizer;
    m_engine->cache.init_embedded_adaptors(glyph, left - k * glyph->bounds.x1, bottom - k * glyph->bounds.y1, k);
    GlyphCurves curves(m_engine->cache.path_adaptor());
    rasterizer.add_path(curves);
    agg::scanline_p8 scanline;
    agg::render_scanlines_aa_solid(rasterizer, scanline, renderer,
                                   agg::rgba8((ink >> 16) & 0xFF, (ink >> 8) & 0xFF, ink & 0xFF, 255));
    return pixels;
}
