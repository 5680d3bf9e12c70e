#include "render/acronym_icon.h"

#include <agg_conv_curve.h>
#include <agg_font_cache_manager.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_p.h>

#include <cstring>

#include "framework/scoped_select.h"
#include "framework/screen_dc.h"

#include "render/bezier_flattening.h"
#include "render/font_engine_win32.h"
#include "render/icon_mask.h"

namespace {

constexpr double kFontHeight = 300;  // glyphs are measured in pixels of this font
constexpr double kFill = 0.95;       // share of the icon the acronym fills in its limiting direction

using CacheManager = agg::font_cache_manager<FontEngineWin32>;
using GlyphCurves = agg::conv_curve<CacheManager::path_adaptor_type, QuadraticFlattener, CubicFlattener>;
// Draws the acronym into `pixels` (S x S, 32-bit BGRA, straight alpha, bottom row first).
// `cache` is null when the font could not be made: the icon then holds only its background.
void DrawAcronym(CacheManager* cache, void* pixels, int size, const std::wstring& acronym, DWORD textColor,
                 DWORD background) {
    agg::rendering_buffer buffer(static_cast<agg::int8u*>(pixels), size, size, 4 * size);
    agg::pixfmt_bgra32 format(buffer);
    agg::renderer_base<agg::pixfmt_bgra32> renderer(format);

    if (background >> 24) {
        const agg::int8u fill[4] = {static_cast<agg::int8u>(background >> 16), static_cast<agg::int8u>(background >> 8),
                                    static_cast<agg::int8u>(background), static_cast<agg::int8u>(background >> 24)};
        auto* p = static_cast<agg::int8u*>(pixels);
        for (int i = 0; i < size * size; ++i) std::memcpy(p + 4 * i, fill, 4);
    }

    if (!cache) return;

    // Measure: the run of advances (with the kerning between the letters) and the tallest outline.
    // A character the font has no glyph for is left out of both passes.
    double width = 0, height = 0;
    bool first = true;
    for (wchar_t ch : acronym) {
        const agg::glyph_cache* glyph = cache->glyph(ch);
        if (!glyph) continue;
        if (!first) {
            double dy = 0;
            cache->add_kerning(&width, &dy);
        }
        first = false;
        width += glyph->advance_x;
        height = std::max(height, double(glyph->bounds.y2 - glyph->bounds.y1));
    }
    if (width <= 0 && height <= 0) return;

    const double k = (width > height ? size / width : size / height) * kFill;
    double x = size * 0.5 - k * width * 0.5;
    const double y = size * 0.5 - k * height * 0.5;

    agg::rasterizer_scanline_aa<> rasterizer;
    first = true;
    for (wchar_t ch : acronym) {
        const agg::glyph_cache* glyph = cache->glyph(ch);
        if (!glyph) continue;
        if (!first) {
            // Kerning comes in pixels of the big font; the pen moves in icon pixels.
            double dx = 0, dy = 0;
            if (cache->add_kerning(&dx, &dy)) x += k * dx;
        }
        first = false;
        cache->init_embedded_adaptors(glyph, x, y, k);
        GlyphCurves curves(cache->path_adaptor());
        rasterizer.add_path(curves);
        x += k * glyph->advance_x;
    }
    agg::scanline_p8 scanline;
    agg::render_scanlines_aa_solid(
        rasterizer, scanline, renderer,
        agg::rgba8(GetRValue(textColor), GetGValue(textColor), GetBValue(textColor), 255));
}

}  // namespace

// The device context the icons are drawn on is also the one the font engine reads glyphs
// through; one font and one glyph cache serve every icon the painter draws. The pixels do not
// depend on what was drawn before: kerning is never taken for an acronym's first letter, the
// only place where the previous icon's last glyph could count.
struct AcronymPainter::Engine {
    UniqueHdc dc = CreateScreenCompatibleDC();
    FontEngineWin32 engine{dc.get()};
    CacheManager cache{engine, 32};
    bool fontMade = false;
    // The colour section of the latest size: the system copies it into each icon it makes, so one
    // serves every icon of a size (the mask follows each icon's own alpha).
    int side = 0;
    UniqueHbitmap color;
    void* pixels = nullptr;

    Engine() {
        if (!dc) return;
        engine.height(kFontHeight);
        engine.weight(FW_REGULAR);
        fontMade = engine.create_font(L"Trebuchet MS", agg::glyph_ren_outline);
    }

    bool Bitmaps(int size) {
        if (size == side) return true;
        side = 0;
        BITMAPV5HEADER header{};
        header.bV5Size = sizeof header;
        header.bV5Width = size;
        header.bV5Height = size;  // bottom-up, like the y axis of glyph outlines
        header.bV5Planes = 1;
        header.bV5BitCount = 32;
        header.bV5Compression = BI_RGB;
        pixels = nullptr;
        color.reset(CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &pixels,
                                     nullptr, 0));
        if (!color || !pixels) return false;
        side = size;
        return true;
    }
};

AcronymPainter::AcronymPainter() : m_engine(std::make_unique<Engine>()) {}

AcronymPainter::~AcronymPainter() = default;

UniqueHicon AcronymPainter::Draw(const std::wstring& acronym, int size, DWORD textColor, DWORD background) {
    Engine& e = *m_engine;
    if (!e.dc || size <= 0 || !e.Bitmaps(size)) return {};
    std::memset(e.pixels, 0, size_t(size) * size * 4);
    {
        ScopedSelect select(e.dc.get(), e.color.get());
        DrawAcronym(e.fontMade ? &e.cache : nullptr, e.pixels, size, acronym, textColor, background);
        GdiFlush();
    }
    // Where nothing was drawn on a see-through background the mask must say so too: an icon
    // whose alpha is 0 everywhere (an empty acronym) is drawn through its mask alone.
    UniqueHbitmap mask = MaskFromAlpha(e.pixels, size);
    if (!mask) return {};
    ICONINFO info{TRUE, DWORD(size / 2), DWORD(size / 2), mask.get(), e.color.get()};
    return UniqueHicon(CreateIconIndirect(&info));
}

UniqueHicon CreateAcronymIcon(const std::wstring& acronym, int size, DWORD textColor, DWORD background) {
    return AcronymPainter().Draw(acronym, size, textColor, background);
}

UniqueHicon CreateAcronymIcon(const std::wstring& acronym, bool large, DWORD textColor, DWORD background) {
    return CreateAcronymIcon(acronym, large ? 24 : 16, textColor, background);
}
