#pragma once
// A TrueType font engine for agg::font_cache_manager over Win32 GDI. Glyphs are read with
// GetGlyphOutlineW in their native form (lines, quadratic and cubic spans) and kept as integer
// outlines in 1/64 pixel, which agg's serialized integer path adaptor replays at any position
// and scale. Only outlines are produced; agg rasterises them.
//
// Coordinates are stored in 32 bits: a 16-bit store holds at most +-256 pixels at 1/64 pixel,
// which the wide letters of a 300-pixel font exceed.
#include <windows.h>

#include <agg_font_cache_manager.h>
#include <agg_path_storage_integer.h>
#include <agg_scanline_storage_aa.h>
#include <agg_scanline_storage_bin.h>

#include <cstdint>
#include <string>
#include <vector>

#include "framework/unique_handle.h"

class FontEngineWin32 {
public:
    using path_adaptor_type = agg::serialized_integer_path_adaptor<int32_t, 6>;
    using gray8_adaptor_type = agg::serialized_scanlines_adaptor_aa<agg::int8u>;
    using mono_adaptor_type = agg::serialized_scanlines_adaptor_bin;

    // Glyphs are read through `dc`, which must outlive the engine.
    explicit FontEngineWin32(HDC dc) : m_dc(dc) {}
    FontEngineWin32(const FontEngineWin32&) = delete;
    FontEngineWin32& operator=(const FontEngineWin32&) = delete;

    // Settings for the next create_font. The height is the em height in pixels.
    void height(double pixels) { m_height = pixels; }
    void weight(int weight) { m_weight = weight; }
    void hinting(bool on) { m_hinting = on; }

    // Only agg::glyph_ren_outline is supported. False when the font cannot be made.
    bool create_font(const wchar_t* face, agg::glyph_rendering rendering);

    // What agg::font_cache_manager asks of an engine.
    const char* font_signature() const { return m_signature.c_str(); }
    int change_stamp() const { return m_changeStamp; }
    bool prepare_glyph(unsigned code);
    unsigned glyph_index() const { return m_glyphIndex; }
    unsigned data_size() const { return m_path.byte_size(); }
    agg::glyph_data_type data_type() const { return m_dataType; }
    const agg::rect_i& bounds() const { return m_bounds; }
    double advance_x() const { return m_advanceX; }
    double advance_y() const { return m_advanceY; }
    void write_glyph_to(agg::int8u* data) const { m_path.serialize(data); }
    // Adds the font's kerning for the pair of glyphs (in font pixels) to *x.
    bool add_kerning(unsigned first, unsigned second, double* x, double* y);

private:
    struct KerningPair {
        unsigned first, second;
        int amount;
    };

    bool ReadOutline(const std::vector<BYTE>& buffer);

    HDC m_dc;
    UniqueHfont m_font;
    double m_height = 10;
    int m_weight = FW_REGULAR;
    bool m_hinting = true;
    std::string m_signature;
    int m_changeStamp = 0;
    std::vector<KerningPair> m_kerning;  // sorted by (first, second)

    agg::path_storage_integer<int32_t, 6> m_path;
    unsigned m_glyphIndex = 0;
    agg::glyph_data_type m_dataType = agg::glyph_data_invalid;
    agg::rect_i m_bounds{0, 0, 0, 0};
    double m_advanceX = 0;
    double m_advanceY = 0;
};
