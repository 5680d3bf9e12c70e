#pragma once
// The two halves of an icon that the system reads differently: its alpha channel, used where
// any pixel has alpha, and its monochrome mask, used where none has.
#include <windows.h>

#include <cstdint>
#include <vector>

#include "framework/unique_handle.h"

// A size by size mask for a 32-bit picture (bottom row first): transparent exactly where the
// picture's alpha is 0. A picture without any alpha, drawn through an all-opaque mask, is a
// black square.
UniqueHbitmap MaskFromAlpha(const void* bgraBottomUp, int size);

// After `icon` was drawn onto a zeroed 32-bit picture (bottom row first, `width` by `height`)
// at its top-left corner: when nothing drawn has alpha, the icon has no alpha channel (an old
// .ico file), and its mask decides instead: opaque where the mask is, fully transparent (and
// black, as premultiplied alpha wants) elsewhere. A picture with alpha is left alone.
void AlphaFromMaskWhereMissing(HICON icon, void* bgraBottomUp, int width, int height);

// The colour image of a colour icon of `side` pixels as 32-bit straight-alpha pixels, top row
// first. An icon without an alpha channel takes it from its mask: opaque where the mask is, fully
// transparent elsewhere. Empty when the icon's bitmaps cannot be read.
std::vector<uint32_t> IconPixels(HICON icon, int side);

// The side of a square colour icon, from its colour bitmap; 0 for a monochrome icon, one that is
// not square, or none.
int SquareIconSide(HICON icon);

// An icon of `side` pixels from 32-bit straight-alpha pixels, top row first (as IconPixels gives
// them), with a mask that is transparent exactly where the alpha is 0. Null when it cannot be made.
UniqueHicon IconFromPixels(const std::vector<uint32_t>& pixels, int side);
