/*
 * Reads pixels off a device context or the screen, compares them, makes solid icons and waits for
 * a condition while messages flow. ReadScreen borrows the screen's device context and leaves the
 * copying to ReadDc, which returns an empty Picture when a step fails. SameColours leans on
 * NearColour with tolerance 0, so both ignore alpha, and it counts two failed reads as different
 * rather than equal.
 */
#include "tests/render/screen_picture.h"

#include <cstdlib>

#include "framework/scoped_select.h"
#include "framework/unique_handle.h"

namespace testing_support {

Picture ReadDc(HDC source, const RECT& rc) {
    Picture picture;
    const int width = rc.right - rc.left, height = rc.bottom - rc.top;
    if (!source || width <= 0 || height <= 0) return picture;
    UniqueHdc dc(CreateCompatibleDC(source));
    BITMAPINFO bi = TopDown32(width, height);
    void* bits = nullptr;
    UniqueHbitmap bitmap(CreateDIBSection(source, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (dc && bitmap && bits) {
        ScopedSelect select(dc.get(), bitmap.get());
        if (BitBlt(dc.get(), 0, 0, width, height, source, rc.left, rc.top, SRCCOPY)) {
            // GDI may batch drawing calls; the copy must be finished before the bitmap's memory is
            // read directly.
            GdiFlush();
            const auto* first = static_cast<const Pixel*>(bits);
            picture.width = width;
            picture.height = height;
            picture.color = true;
            // Copied out here because the bitmap, and the memory behind bits, goes when the
            // function returns.
            picture.pixels.assign(first, first + size_t(width) * height);
        }
    }
    return picture;
}

Picture ReadScreen(const RECT& rc) {
    HDC screen = GetDC(nullptr);
    Picture picture = ReadDc(screen, rc);
    if (screen) ReleaseDC(nullptr, screen);
    return picture;
}

HICON SolidIcon(int size, Pixel colour) {
    BITMAPINFO bi = TopDown32(size, size);
    void* bits = nullptr;
    UniqueHbitmap color(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color || !bits) return nullptr;
    auto* p = static_cast<Pixel*>(bits);
    for (int i = 0; i < size * size; ++i) p[i] = colour;
    UniqueHbitmap mask(CreateBitmap(size, size, 1, 1, nullptr));
    ICONINFO info{TRUE, 0, 0, mask.get(), color.get()};
    return CreateIconIndirect(&info);  // copies both bitmaps
}

bool SameColours(const Picture& a, const Picture& b) {
    if (a.width != b.width || a.height != b.height || a.pixels.empty()) return false;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        if (!NearColour(a.pixels[i], b.pixels[i], 0)) return false;
    return true;
}

bool NearColour(const Pixel& a, const Pixel& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    // The deadline is checked only after the messages are dispatched and the condition is asked,
    // so even a timeout of 0 gives the condition a chance.
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        if (condition()) return true;
        if (GetTickCount64() >= deadline) return condition();
        // Wakes for new input or after 20 ms at the latest, so a condition that changes without
        // any message is still noticed.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

}  // namespace testing_support
