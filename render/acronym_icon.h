#pragma once
// A layout's two-letter acronym drawn as a square icon with per-pixel alpha: 16 or 24 pixels on
// a 96-DPI display, larger on scaled ones.
#include <windows.h>

#include <memory>
#include <string>

#include "framework/unique_handle.h"

// `textColor` is a COLORREF (its top byte is ignored); `background` is a COLORREF whose top byte
// is the background's alpha, 0 meaning no background at all. Null when no icon can be made.
UniqueHicon CreateAcronymIcon(const std::wstring& acronym, bool large, DWORD textColor, DWORD background);
// The same at `size` pixels.
UniqueHicon CreateAcronymIcon(const std::wstring& acronym, int size, DWORD textColor, DWORD background);

// Draws many icons with one font and glyph cache: a rebuild of every language's icons makes the
// font once instead of once per icon. Each icon has the pixels CreateAcronymIcon gives it.
class AcronymPainter {
public:
    AcronymPainter();
    ~AcronymPainter();
    AcronymPainter(const AcronymPainter&) = delete;
    AcronymPainter& operator=(const AcronymPainter&) = delete;

    UniqueHicon Draw(const std::wstring& acronym, int size, DWORD textColor, DWORD background);

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};
