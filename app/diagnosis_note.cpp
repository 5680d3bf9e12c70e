/*
 * Sizes, places and draws a small countdown window at the bottom right of the primary monitor's
 * work area. Show must come first: it stores the text and deadline, makes the font, measures the
 * text and creates the window. After that a timer invalidates the window, and Paint works out the
 * seconds afresh from the deadline, so late or lost ticks do not shift the count.
 */
#include "app/diagnosis_note.h"

#include "framework/dpi.h"
#include "framework/scoped_select.h"
#include "framework/window_dc.h"

namespace {

constexpr UINT_PTR kCountdownTimer = 1;
constexpr int kMaxTextWidth = 320;  // at 96 DPI
constexpr int kPadding = 10;
constexpr int kMargin = 12;

// The system's message font at `dpi`.
HFONT MessageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof(metrics);
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof(metrics), &metrics, 0)) return nullptr;
    LOGFONTW font = metrics.lfMessageFont;
    // The system gives it for the system's DPI; the note is drawn for its monitor's.
    ScopedWindowDC screen(nullptr);
    const int systemDpi = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    // A height of -12 at a system DPI of 96 becomes -18 for a monitor at 144.
    if (systemDpi > 0) font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), systemDpi);
    return CreateFontIndirectW(&font);
}

std::wstring WithNumber(std::wstring text, ULONGLONG number) {
    const size_t at = text.find(L"%d");
    if (at != std::wstring::npos) text.replace(at, 2, std::to_wstring(number));
    return text;
}

}  // namespace

bool CDiagnosisNote::Show(const std::wstring& text, ULONGLONG deadline) {
    m_text = text;
    m_deadline = deadline;
    const HMONITOR primary = MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO mi{sizeof(mi)};
    if (!GetMonitorInfoW(primary, &mi)) return false;
    const UINT dpi = MonitorDpi(primary);
    m_font.reset(MessageFont(dpi));

    // Measured with the most digits the count will show.
    RECT textRect{0, 0, ScaleForDpi(kMaxTextWidth, dpi), 0};
    {
        ScopedWindowDC screen(nullptr);
        ScopedSelect font(screen.get(), m_font ? m_font.get() : GetStockObject(DEFAULT_GUI_FONT));
        // Two digits are enough while kDiagnosisMaxSeconds stays below 100; a higher limit needs a
        // wider number here.
        const std::wstring widest = WithNumber(m_text, 88);
        DrawTextW(screen.get(), widest.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    }
    const int padding = ScaleForDpi(kPadding, dpi), margin = ScaleForDpi(kMargin, dpi);
    // The last 2 are the border, one pixel on each side: at 96 DPI a text of 200 x 30 gives a
    // window of 222 x 52.
    const int width = textRect.right + 2 * padding + 2, height = textRect.bottom + 2 * padding + 2;
    const RECT rc{mi.rcWork.right - margin - width, mi.rcWork.bottom - margin - height, mi.rcWork.right - margin,
                  mi.rcWork.bottom - margin};
    if (!Create(nullptr, rc, L"Orvane", WS_POPUP | WS_BORDER,
                WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE))
        return false;
    // Four ticks a second, so a new number shows soon after it is due.
    SetTimer(m_hWnd, kCountdownTimer, 250, nullptr);
    ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    return true;
}

std::wstring CDiagnosisNote::CurrentText() const {
    const ULONGLONG now = GetTickCount64();
    // Rounded up: 4001 ms left show as 5, 4000 as 4 and the last millisecond as 1. The test before
    // it keeps the unsigned subtraction from wrapping.
    const ULONGLONG left = now >= m_deadline ? 0 : (m_deadline - now + 999) / 1000;
    return WithNumber(m_text, left);
}

void CDiagnosisNote::Paint() {
    ScopedPaint paint(m_hWnd);
    const HDC dc = paint.get();
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    FillRect(dc, &rc, GetSysColorBrush(COLOR_INFOBK));
    const int padding = ScaleForDpi(kPadding, WindowDpi(m_hWnd));
    InflateRect(&rc, -padding, -padding);
    {
        ScopedSelect font(dc, m_font ? m_font.get() : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        const std::wstring text = CurrentText();
        DrawTextW(dc, text.c_str(), -1, &rc, DT_WORDBREAK | DT_NOPREFIX);
    }
}

std::optional<LRESULT> CDiagnosisNote::HandleMessage(UINT uMsg, WPARAM, LPARAM) {
    switch (uMsg) {
    case WM_PAINT: Paint(); return 0;
    // No background erase is needed, because Paint fills the whole client area itself.
    case WM_TIMER: InvalidateRect(m_hWnd, nullptr, FALSE); return 0;
    // A click on it leaves the window in front where it is.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_NCHITTEST: return HTTRANSPARENT;
    }
    return std::nullopt;
}
