#pragma once
// The installed fonts as the choice of an input mode's font asks about them
// (render/input_mode_fonts.h).
#include <windows.h>

#include "render/input_mode_fonts.h"

// The families the system lists for every character set, outline fonts only (the font engine
// reads outlines), and whether a face has a glyph of its own for a character: the face must be
// the one the system actually made (no substitute) and map the character to a real glyph.
MarkFontLookup SystemMarkFonts();
