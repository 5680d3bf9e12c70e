/*
 * Shows an icon in a layered window. The constructor prepares what all paints share, a memory DC
 * and a bitmap header; the DPI sets the window's side, at creation or later; PaintIcon draws into
 * a fresh bitmap of the client size, repairs missing alpha and passes the result to the system
 * with an overall opacity.
 */
#include "render/indicator_wnd.h"

#include <cstring>

#include "framework/scoped_select.h"
#include "framework/screen_dc.h"
#include "render/icon_mask.h"
#include "geometry/indicator_side.h"

CIndicatorWnd::CIndicatorWnd() {
    m_bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    m_bmi.bmiHeader.biPlanes = 1;
    m_bmi.bmiHeader.biBitCount = 32;
    m_bmi.bmiHeader.biCompression = BI_RGB;
    m_hdcMem = CreateScreenCompatibleDC();
}

HWND CIndicatorWnd::CreateForDpi(HWND owner, UINT dpi, DWORD exStyle, DWORD style) {
    m_dpi = dpi;
    const int side = ScaledIndicatorSide(true, dpi);
    return Create(owner, RECT{0, 0, side, side}, L"", style, exStyle);
}

void CIndicatorWnd::SetDpi(UINT dpi) {
    // Kept even before a window exists; an existing window is resized in place without being
    // moved, raised or activated.
    m_dpi = dpi;
    const int side = ScaledIndicatorSide(true, dpi);
    if (m_hWnd)
        SetWindowPos(m_hWnd, nullptr, 0, 0, side, side, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CIndicatorWnd::PaintIcon(HICON icon, BYTE alpha) {
    if (!icon || !m_hdcMem) return false;
    GetClientRect(m_hWnd, &m_rcClient);
    GetWindowRect(m_hWnd, &m_rcWindow);
    const int width = m_rcClient.right - m_rcClient.left;
    const int height = m_rcClient.bottom - m_rcClient.top;
    m_bmi.bmiHeader.biWidth = width;
    // A positive height means bottom-up rows, the order AlphaFromMaskWhereMissing expects.
    m_bmi.bmiHeader.biHeight = height;

    UniqueHbitmap bitmap(CreateDIBSection(m_hdcMem.get(), &m_bmi, DIB_RGB_COLORS, &m_pBits, nullptr, 0));
    if (!bitmap || !m_pBits) return false;
    // Declared after the bitmap, so it is destroyed first, before the bitmap is deleted.
    ScopedSelect select(m_hdcMem.get(), bitmap.get());
    // Fully transparent wherever the icon does not reach: a small icon leaves the right and bottom
    // of the window see-through.
    std::memset(m_pBits, 0, size_t(width) * height * 4);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, unscaled.
    DrawIconEx(m_hdcMem.get(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
    // A flag file without an alpha channel leaves every alpha byte 0: invisible here.
    GdiFlush();
    AlphaFromMaskWhereMissing(icon, m_pBits, width, height);

    // This opacity multiplies each pixel's own alpha, so transparent parts stay transparent at any
    // value.
    m_blend.SourceConstantAlpha = alpha;
    // The window's present corner is passed back as its destination, so painting does not move it.
    POINT destination{m_rcWindow.left, m_rcWindow.top};
    SIZE size{width, height};
    POINT source{m_rcClient.left, m_rcClient.top};
    UpdateLayeredWindow(m_hWnd, nullptr, &destination, &size, m_hdcMem.get(), &source, 0, &m_blend, ULW_ALPHA);
    return true;
}
