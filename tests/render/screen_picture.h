#pragma once
// What the screen shows, read back as a picture, plus the solid test icons and the polling wait
// that screen tests need.
#include <windows.h>

#include <functional>

#include "tests/support/icon_picture.h"

namespace testing_support {

// The pixels the screen shows in `rc` (their alpha bytes mean nothing); empty without a screen.
Picture ReadScreen(const RECT& rc);
// The same from any device context, `rc` in its coordinates.
Picture ReadDc(HDC source, const RECT& rc);

// A new `size` by `size` icon of one colour with its alpha.
HICON SolidIcon(int size, Pixel colour);

// Whether two colours differ by at most `tolerance` in each channel (alpha not compared).
bool NearColour(const Pixel& a, const Pixel& b, int tolerance);
// Whether two pictures of one size show the same colours in every pixel (alpha not compared);
// false for empty pictures.
bool SameColours(const Picture& a, const Picture& b);

// Polls `condition` while dispatching this thread's messages until it holds or a generous
// deadline has passed; returns its last value.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 10000);

}  // namespace testing_support
