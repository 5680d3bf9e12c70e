#pragma once
// One character of one font drawn into a square, fitted by its outline (not its advance) and
// centred: the mark of an input mode, as the whole indicator picture or inside a flag's badge.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MarkGlyphPainter {
public:
    explicit MarkGlyphPainter(const std::wstring& face);
    ~MarkGlyphPainter();
    MarkGlyphPainter(const MarkGlyphPainter&) = delete;
    MarkGlyphPainter& operator=(const MarkGlyphPainter&) = delete;

    // False when the font could not be made.
    bool Ready() const;

    // `ch` in a square of `side` pixels, top row first, 0xAARRGGBB straight alpha: `background`
    // (0xAARRGGBB; alpha 0 for none) with the character in opaque `ink` (0xRRGGBB), its outline
    // scaled to `fill` of the side in whole pixels. Empty when the font has no outline for it.
    std::vector<uint32_t> Draw(char16_t ch, int side, double fill, uint32_t ink, uint32_t background);

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
