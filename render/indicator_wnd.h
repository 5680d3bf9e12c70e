#pragma once
// The indicator: a small layered window that floats above everything, lets every click through,
// never takes the focus and shows one icon with per-pixel alpha and an overall opacity.
#include <windows.h>

#include "framework/unique_handle.h"
#include "framework/window.h"

class CIndicatorWnd : public CWindow {
public:
    // Both indicator windows (the main one and the settings preview) are this size on a 96-DPI
    // display, that of the large icon; on other displays the large icon's side for their DPI.
    static constexpr int kSize = 24;
    // WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST.
    static constexpr DWORD kExStyle = 0x080800A8;
    static constexpr DWORD kStyle = WS_POPUP | WS_VISIBLE;

    CIndicatorWnd();

    // Creates the window at (0, 0) in the size for `dpi`.
    HWND CreateForDpi(HWND owner, UINT dpi, DWORD exStyle, DWORD style = kStyle);
    // The DPI of the display the window is sized and its picture drawn for (96 until told).
    UINT Dpi() const { return m_dpi; }
    // Resizes the window, at its place, for `dpi`; the caller paints the picture of that size.
    void SetDpi(UINT dpi);

    // Replaces the window's picture with `icon` at its own size in the top-left corner, the rest
    // see-through, at `alpha`/255 overall opacity. Does not move, show or hide the window. False,
    // and the picture unchanged, for a null icon or when no bitmap can be made.
    bool PaintIcon(HICON icon, BYTE alpha);

protected:
    const wchar_t* ClassName() const override { return L"OrvaneIndicator"; }
    // Nothing of its own: no painting (the layered window keeps its picture), no hit-testing
    // (WS_EX_TRANSPARENT sends clicks through), no activation.
    std::optional<LRESULT> HandleMessage(UINT, WPARAM, LPARAM) override { return std::nullopt; }

private:
    UINT m_dpi = 96;
    RECT m_rcClient{};
    RECT m_rcWindow{};
    BITMAPINFO m_bmi{};
    UniqueHdc m_hdcMem;
    void* m_pBits = nullptr;  // pixels of the latest paint's bitmap
    BLENDFUNCTION m_blend{AC_SRC_OVER, 0, 0, AC_SRC_ALPHA};
};
