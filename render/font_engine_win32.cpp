/*
 * Feeds glyph outlines from a GDI font to agg's font cache. create_font makes the font, loads its
 * kerning pairs and composes the signature under which the cache files its glyphs. prepare_glyph
 * then fetches one character's native outline, has ReadOutline turn it into an integer path, and
 * sets the metrics that the cache reads through the accessors before write_glyph_to serializes
 * that path. The path and metrics are overwritten by the next prepare_glyph, so they must be taken
 * before it.
 */
#include "render/font_engine_win32.h"

#include <algorithm>
#include <cmath>

#include "framework/scoped_select.h"

namespace {

// FIXED 16.16 to 1/64 pixel.
int32_t ToSubpixels(FIXED f) {
    // The whole part is signed and the fraction always adds to it: -0.25 is stored as value -1 and
    // fract 49152, giving -1 + 0.75, and becomes -16.
    double value = f.value + f.fract / 65536.0;
    return static_cast<int32_t>(std::lround(value * 64));
}

}  // namespace

bool FontEngineWin32::create_font(const wchar_t* face, agg::glyph_rendering rendering) {
    // The old state goes before anything can fail, so after a failed call prepare_glyph refuses
    // every glyph instead of serving the previous font. The stamp rises even then, since it is how
    // the cache manager notices that it must look at the signature again.
    m_font.reset();
    m_kerning.clear();
    m_signature.clear();
    ++m_changeStamp;
    if (rendering != agg::glyph_ren_outline) return false;

    LOGFONTW lf{};
    // A negative height asks GDI for the em height; a positive one would mean the cell height,
    // which includes internal leading, and give smaller letters.
    lf.lfHeight = -static_cast<LONG>(std::lround(m_height));
    lf.lfWeight = m_weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = FF_DONTCARE;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    m_font.reset(CreateFontIndirectW(&lf));
    if (!m_font) return false;

    ScopedSelect select(m_dc, m_font.get());
    // The first call only counts the pairs, the second fetches them. Both report on the font
    // selected in the DC, so the selection must come first.
    DWORD pairs = GetKerningPairsW(m_dc, 0, nullptr);
    if (pairs > 0 && pairs != GDI_ERROR) {
        std::vector<KERNINGPAIR> raw(pairs);
        pairs = GetKerningPairsW(m_dc, pairs, raw.data());
        for (DWORD i = 0; i < pairs && pairs != GDI_ERROR; ++i)
            m_kerning.push_back({raw[i].wFirst, raw[i].wSecond, raw[i].iKernAmount});
        // add_kerning searches this list by bisection with the same comparison; the two orderings
        // must change together.
        std::sort(m_kerning.begin(), m_kerning.end(), [](const KerningPair& a, const KerningPair& b) {
            return a.first != b.first ? a.first < b.first : a.second < b.second;
        });
    }

    // The cache manager keeps one glyph cache per signature.
    char signature[LF_FACESIZE * 4 + 64];
    // Whatever changes a glyph's outline has to appear in the signature, or the cache would hand
    // out glyphs of another setting. At 12.5 pixels, weight 400 and hinting on, the face name is
    // followed by ",outline,h=800,w=400,hinted".
    int used = WideCharToMultiByte(CP_UTF8, 0, face, -1, signature, LF_FACESIZE * 4, nullptr, nullptr);
    if (used <= 0) signature[0] = '\0';
    m_signature = signature;
    m_signature += ",outline,h=" + std::to_string(std::lround(m_height * 64)) +
                   ",w=" + std::to_string(m_weight) + (m_hinting ? ",hinted" : ",unhinted");
    return true;
}

bool FontEngineWin32::prepare_glyph(unsigned code) {
    // Marked invalid until everything has succeeded, so a failure part-way does not leave the
    // previous glyph's type in place.
    m_dataType = agg::glyph_data_invalid;
    if (!m_font) return false;
    ScopedSelect select(m_dc, m_font.get());
    const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
    // Hinting is read here for each glyph but entered in the signature only by create_font, so a
    // change of it needs a new create_font to keep the cache consistent.
    const UINT format = GGO_NATIVE | (m_hinting ? 0 : GGO_UNHINTED);
    GLYPHMETRICS metrics{};
    // Without a buffer the call returns the size needed. A blank such as the space needs 0 bytes:
    // its path stays empty, but it still succeeds because its advance matters.
    DWORD size = GetGlyphOutlineW(m_dc, code, format, &metrics, 0, nullptr, &identity);
    if (size == GDI_ERROR) return false;
    std::vector<BYTE> buffer(size);
    if (size > 0 &&
        GetGlyphOutlineW(m_dc, code, format, &metrics, size, buffer.data(), &identity) == GDI_ERROR)
        return false;
    if (!ReadOutline(buffer)) return false;

    // The character code itself serves as the index. GDI's kerning pairs are keyed by character
    // codes too, so the index that the cache passes to add_kerning matches them.
    m_glyphIndex = code;
    m_advanceX = metrics.gmCellIncX;
    m_advanceY = metrics.gmCellIncY;
    agg::rect_d box = m_path.bounding_rect();
    // Rounded outwards so that the whole-pixel box covers the outline: -0.3 to 7.2 becomes -1 to
    // 8.
    m_bounds = agg::rect_i(static_cast<int>(std::floor(box.x1)), static_cast<int>(std::floor(box.y1)),
                           static_cast<int>(std::ceil(box.x2)), static_cast<int>(std::ceil(box.y2)));
    m_dataType = agg::glyph_data_outline;
    return true;
}

// The native outline is a run of closed contours: a header with the start point, then records of
// lines, quadratic B-splines (consecutive off-curve points imply on-curve points halfway between
// them) or cubic Bezier spans.
bool FontEngineWin32::ReadOutline(const std::vector<BYTE>& buffer) {
    m_path.remove_all();
    const BYTE* p = buffer.data();
    const BYTE* end = p + buffer.size();
    while (p + sizeof(TTPOLYGONHEADER) <= end) {
        const auto* header = reinterpret_cast<const TTPOLYGONHEADER*>(p);
        // cb counts the header and all curves of this contour. Checking it against the bytes left
        // keeps the inner loop within the buffer, and the minimum makes sure each pass moves
        // forward.
        if (header->dwType != TT_POLYGON_TYPE || header->cb < sizeof(TTPOLYGONHEADER) ||
            header->cb > static_cast<DWORD>(end - p))
            return false;
        const BYTE* contourEnd = p + header->cb;
        int32_t lastX = ToSubpixels(header->pfxStart.x), lastY = ToSubpixels(header->pfxStart.y);
        m_path.move_to(lastX, lastY);
        const BYTE* q = p + sizeof(TTPOLYGONHEADER);
        while (q + offsetof(TTPOLYCURVE, apfx) <= contourEnd) {
            const auto* curve = reinterpret_cast<const TTPOLYCURVE*>(q);
            // Records vary in length with their point count, so the full length is checked before
            // a point is read.
            const size_t bytes = offsetof(TTPOLYCURVE, apfx) + curve->cpfx * sizeof(POINTFX);
            if (bytes > static_cast<size_t>(contourEnd - q)) return false;
            const POINTFX* pts = curve->apfx;
            const int n = curve->cpfx;
            switch (curve->wType) {
            case TT_PRIM_LINE:
                for (int i = 0; i < n; ++i) m_path.line_to(ToSubpixels(pts[i].x), ToSubpixels(pts[i].y));
                break;
            case TT_PRIM_QSPLINE:
                // Every point but the last is a control point. For A, B, C this gives a curve with
                // control A ending halfway between A and B, then one with control B ending at C.
                for (int i = 0; i + 1 < n; ++i) {
                    int32_t cx = ToSubpixels(pts[i].x), cy = ToSubpixels(pts[i].y);
                    int32_t ex, ey;
                    if (i + 2 == n) {
                        ex = ToSubpixels(pts[i + 1].x);
                        ey = ToSubpixels(pts[i + 1].y);
                    } else {
                        ex = (cx + ToSubpixels(pts[i + 1].x)) / 2;
                        ey = (cy + ToSubpixels(pts[i + 1].y)) / 2;
                    }
                    m_path.curve3(cx, cy, ex, ey);
                }
                break;
            case TT_PRIM_CSPLINE:
                // Each cubic takes two control points and an end point; its start is where the
                // path already stands.
                for (int i = 0; i + 2 < n; i += 3)
                    m_path.curve4(ToSubpixels(pts[i].x), ToSubpixels(pts[i].y), ToSubpixels(pts[i + 1].x),
                                  ToSubpixels(pts[i + 1].y), ToSubpixels(pts[i + 2].x), ToSubpixels(pts[i + 2].y));
                break;
            default:
                return false;
            }
            q += bytes;
        }
        m_path.close_polygon();
        p = contourEnd;
    }
    return true;
}

bool FontEngineWin32::add_kerning(unsigned first, unsigned second, double* x, double*) {
    auto it = std::lower_bound(m_kerning.begin(), m_kerning.end(), KerningPair{first, second, 0},
                               [](const KerningPair& a, const KerningPair& b) {
                                   return a.first != b.first ? a.first < b.first : a.second < b.second;
                               });
    // lower_bound returns the first pair not less than the one sought, which may be a different
    // pair. Without a match *x is left as it was.
    if (it == m_kerning.end() || it->first != first || it->second != second) return false;
    *x += it->amount;
    return true;
}
