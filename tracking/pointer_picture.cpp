#include "tracking/pointer_picture.h"

#include "framework/dpi.h"
#include "framework/unique_handle.h"

namespace {

using PfnGetSystemMetricsForDpi = int(WINAPI*)(int, UINT);

// The system's pointer size for a monitor's DPI. Where the pointer is made larger for
// accessibility, the cursors themselves are loaded larger: their bitmaps give that size.
int NominalPointerSide(int metric, UINT dpi) {
    static const auto forDpi = [] {
        HMODULE user32 = GetModuleHandleW(L"user32");
        return user32 ? reinterpret_cast<PfnGetSystemMetricsForDpi>(
                            reinterpret_cast<void*>(GetProcAddress(user32, "GetSystemMetricsForDpi")))
                      : nullptr;
    }();
    if (forDpi) return forDpi(metric, dpi);
    return GetSystemMetrics(metric);
}

std::optional<PointerShape> ShapeOf(HCURSOR cursor) {
    ICONINFO info{};
    if (!GetIconInfo(cursor, &info)) return std::nullopt;
    // GetIconInfo hands over copies of both bitmaps.
    const UniqueHbitmap mask(info.hbmMask);
    const UniqueHbitmap colour(info.hbmColor);
    BITMAP maskBits{}, colourBits{};
    if (!mask || !GetObjectW(mask.get(), sizeof maskBits, &maskBits)) return std::nullopt;
    if (colour && !GetObjectW(colour.get(), sizeof colourBits, &colourBits)) return std::nullopt;
    return PointerShapeFromBitmaps(static_cast<int32_t>(info.xHotspot), static_cast<int32_t>(info.yHotspot),
                                   maskBits.bmWidth, maskBits.bmHeight, static_cast<bool>(colour), colourBits.bmHeight);
}

}  // namespace

std::optional<PointerPlace> CPointerPicture::Now() {
    POINT at{};
    if (!GetCursorPos(&at)) return std::nullopt;
    CURSORINFO cursor{sizeof cursor};
    const HCURSOR shown = GetCursorInfo(&cursor) ? cursor.hCursor : nullptr;
    if (shown != m_hCursor) {
        m_hCursor = shown;
        m_shape = {};
        if (shown)
            if (const std::optional<PointerShape> shape = ShapeOf(shown)) m_shape = *shape;
    }
    const UINT dpi = MonitorDpi(MonitorFromPoint(at, MONITOR_DEFAULTTONEAREST));
    const ScreenRect box = PointerPictureBox({at.x, at.y}, m_shape, NominalPointerSide(SM_CXCURSOR, dpi),
                                             NominalPointerSide(SM_CYCURSOR, dpi));
    return PointerPlace{{box.left, box.top, box.right, box.bottom}, at};
}
