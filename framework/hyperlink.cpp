/*
 * Subclasses a static control so that it paints, hit-tests and reacts as a link. SubclassWindow
 * fetches colours and font, installs the procedure and adds the tooltip; from then on SubclassProc
 * gives the control's messages to HandleMessage, which answers them or passes them on to
 * DefSubclassProc. Pointer shape, clicks, focus frame and tooltip area all rest on LabelRect, so
 * its measuring has to match the drawing in OnPaint. The binding ends in Detach at WM_NCDESTROY,
 * or in the destructor if the object goes first.
 */
#include "framework/hyperlink.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cwchar>
#include <optional>
#include <utility>

#include "framework/window_dc.h"

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr wchar_t kBrowserSettingsKey[] = L"Software\\Microsoft\\Internet Explorer\\Settings";

// The browser keeps the user's link colours as text "r,g,b"; anything else leaves the default.
COLORREF BrowserColour(const wchar_t* valueName, COLORREF fallback) {
    wchar_t text[64]{};
    // The size is in bytes and leaves out the last character, which stays zero from the
    // initialiser.
    DWORD size = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kBrowserSettingsKey, valueName, RRF_RT_REG_SZ, nullptr, text,
                     &size) != ERROR_SUCCESS)
        return fallback;
    int r = 0, g = 0, b = 0;
    // "0,102,204" yields RGB(0, 102, 204); "0,102" converts only two numbers and yields the
    // fallback.
    if (swscanf(text, L"%d,%d,%d", &r, &g, &b) != 3) return fallback;
    return RGB(r, g, b);
}

std::wstring WindowText(HWND hwnd) {
    // One extra character holds the terminator, which GetWindowTextW writes but does not count;
    // the resize then trims it. A label of 4 characters gets a buffer of 5 and ends at 4.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace

CHyperLink::~CHyperLink() {
    // Still set only when the control outlives the object. Left in place, the subclass procedure
    // would be called with a pointer to a destroyed object.
    if (m_hWnd) {
        RemoveWindowSubclass(m_hWnd, SubclassProc, kSubclassId);
        m_hWnd = nullptr;
    }
}

void CHyperLink::SetHyperLink(std::wstring target) {
    m_target = std::move(target);
    // Without effect before SubclassWindow, whose CreateToolTip reads m_target itself.
    UpdateToolTip();
}

bool CHyperLink::SubclassWindow(HWND hwndStatic) {
    if (m_hWnd || !IsWindow(hwndStatic)) return false;
    // A plain static reports no clicks. The link is no tab stop: the dialog's tab order stays as
    // its template has it, and a click gives the link the focus (for Enter and Space).
    SetWindowLongPtrW(hwndStatic, GWL_STYLE, GetWindowLongPtrW(hwndStatic, GWL_STYLE) | SS_NOTIFY);
    m_crLink = BrowserColour(L"Anchor Color", RGB(0, 0, 255));
    m_crVisited = BrowserColour(L"Anchor Color Visited", RGB(128, 0, 128));
    // The font has to be asked for before attaching: afterwards WM_GETFONT is answered with
    // m_linkFont instead of the control's own font.
    MakeLinkFont(reinterpret_cast<HFONT>(SendMessageW(hwndStatic, WM_GETFONT, 0, 0)));
    if (!SetWindowSubclass(hwndStatic, SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this)))
        return false;
    // Set before the tooltip is made, because CreateToolTip and LabelRect work on m_hWnd.
    m_hWnd = hwndStatic;
    CreateToolTip();
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

bool CHyperLink::Navigate() {
    // The returned HINSTANCE is really a number: above 32 means success, anything lower is an
    // error code, such as 2 for a file not found.
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", m_target.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    // A target nothing can open stays as it was, without a word to the user.
    if (result <= 32) return false;
    m_bVisited = true;
    if (m_hWnd) InvalidateRect(m_hWnd, nullptr, TRUE);
    return true;
}

LRESULT CALLBACK CHyperLink::SubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR refData) {
    auto* self = reinterpret_cast<CHyperLink*>(refData);
    // Messages pass through untouched until SubclassWindow has set m_hWnd.
    if (!self || self->m_hWnd != hwnd) return DefSubclassProc(hwnd, uMsg, wParam, lParam);
    return self->HandleMessage(uMsg, wParam, lParam);
}

LRESULT CHyperLink::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_PAINT: return OnPaint(reinterpret_cast<HDC>(wParam));
    case WM_PRINTCLIENT: return OnPaint(reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND: return 1;  // painted whole in WM_PAINT, without flicker
    case WM_SETCURSOR: return OnSetCursor(wParam, lParam);
    case WM_LBUTTONDOWN: return OnLButtonDown(wParam, lParam);
    case WM_LBUTTONUP: return OnLButtonUp(wParam, lParam);
    case WM_CHAR: return OnChar(wParam, lParam);
    case WM_GETDLGCODE: return OnGetDlgCode(lParam);
    case WM_GETFONT: return reinterpret_cast<LRESULT>(m_linkFont.get());
    case WM_SETFONT: return OnSetFont(wParam, lParam);
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SETTEXT:
    case WM_SIZE: {
        // The focus frame, the grey of a disabled link and the label's extent change with these.
        const LRESULT result = DefSubclassProc(m_hWnd, uMsg, wParam, lParam);
        // Comes after the default processing, so that LabelRect measures the new text or size.
        UpdateToolTip();
        InvalidateRect(m_hWnd, nullptr, TRUE);
        return result;
    }
    case WM_NCDESTROY: {
        // Detach clears m_hWnd, but the control must still receive its own WM_NCDESTROY, so the
        // handle is kept here.
        HWND hwnd = m_hWnd;
        Detach();
        return DefSubclassProc(hwnd, uMsg, wParam, lParam);
    }
    }
    return DefSubclassProc(m_hWnd, uMsg, wParam, lParam);
}

void CHyperLink::Detach() {
    RemoveWindowSubclass(m_hWnd, SubclassProc, kSubclassId);
    m_toolTip.reset();
    m_hWnd = nullptr;
}

LRESULT CHyperLink::OnPaint(HDC hdcGiven) {
    // WM_PRINTCLIENT brings its own DC; WM_PAINT usually none.
    std::optional<ScopedPaint> paint;
    if (!hdcGiven) paint.emplace(m_hWnd);
    HDC hdc = hdcGiven ? hdcGiven : paint->get();
    if (!hdc) return 0;
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    // The same background the dialog gives its other statics.
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(m_hWnd), WM_CTLCOLORSTATIC,
                                                       reinterpret_cast<WPARAM>(hdc),
                                                       reinterpret_cast<LPARAM>(m_hWnd)));
    // The whole client area is filled because WM_ERASEBKGND only claims to have erased it.
    FillRect(hdc, &rc, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    {
        ScopedSaveDC saved(hdc);
        SetBkMode(hdc, TRANSPARENT);
        // Disabled wins over visited, and visited over the plain link colour. The colour is set
        // after WM_CTLCOLORSTATIC, since the parent may choose its own text colour for the same DC
        // while answering.
        SetTextColor(hdc, !IsWindowEnabled(m_hWnd) ? GetSysColor(COLOR_GRAYTEXT)
                          : m_bVisited            ? m_crVisited
                                                  : m_crLink);
        if (m_linkFont) SelectObject(hdc, m_linkFont.get());
        std::wstring text = WindowText(m_hWnd);
        DrawTextW(hdc, text.c_str(), static_cast<int>(text.size()), &rc, DrawFlags());
    }
    // DrawFocusRect inverts pixels, so a second call would wipe the frame out; the fill above
    // gives it a fresh ground at each paint.
    if (GetFocus() == m_hWnd) {
        RECT label = LabelRect();
        DrawFocusRect(hdc, &label);
    }
    return 0;
}

LRESULT CHyperLink::OnSetCursor(WPARAM wParam, LPARAM lParam) {
    // WM_SETCURSOR carries no position, so the pointer is queried and converted to the client
    // coordinates LabelRect uses.
    POINT pt{};
    GetCursorPos(&pt);
    ScreenToClient(m_hWnd, &pt);
    const RECT label = LabelRect();
    if (!PtInRect(&label, pt)) return DefSubclassProc(m_hWnd, WM_SETCURSOR, wParam, lParam);
    SetCursor(LoadCursorW(nullptr, IDC_HAND));
    return TRUE;
}

LRESULT CHyperLink::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    const RECT label = LabelRect();
    if (!PtInRect(&label, pt)) return DefSubclassProc(m_hWnd, WM_LBUTTONDOWN, wParam, lParam);
    SetFocus(m_hWnd);
    // A press that is dragged off the label and released elsewhere opens nothing.
    SetCapture(m_hWnd);
    return 0;
}

LRESULT CHyperLink::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    // Holding the capture is the sign that the press began on the label.
    if (GetCapture() != m_hWnd) return DefSubclassProc(m_hWnd, WM_LBUTTONUP, wParam, lParam);
    ReleaseCapture();
    // The halves are signed: under capture the pointer can be left of or above the control, where
    // 0xFFFB means -5 and not 65531.
    const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
    const RECT label = LabelRect();
    if (PtInRect(&label, pt)) Navigate();
    return 0;
}

LRESULT CHyperLink::OnChar(WPARAM wParam, LPARAM lParam) {
    // WM_CHAR brings character codes, not virtual keys; the comparison works because Enter and
    // Space have the same number in both, 13 and 32.
    if (wParam != VK_RETURN && wParam != VK_SPACE) return DefSubclassProc(m_hWnd, WM_CHAR, wParam, lParam);
    Navigate();
    return 0;
}

LRESULT CHyperLink::OnGetDlgCode(LPARAM lParam) {
    // Without claiming Enter, the dialog would press its default button instead.
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // The dialog manager passes the message it is about to handle, or null for a general question.
    // Only Enter is claimed whole; Tab, Escape and the arrow keys stay with the dialog.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTCHARS | DLGC_WANTMESSAGE;
    return DLGC_WANTCHARS;
}

LRESULT CHyperLink::OnSetFont(WPARAM wParam, LPARAM lParam) {
    DefSubclassProc(m_hWnd, WM_SETFONT, wParam, lParam);
    MakeLinkFont(reinterpret_cast<HFONT>(wParam));
    UpdateToolTip();
    if (LOWORD(lParam)) InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

// The given font is only read; the link draws with an underlined copy of its own. If the font
// cannot be described, the former link font stays.
void CHyperLink::MakeLinkFont(HFONT hFontFrom) {
    LOGFONTW lf{};
    // A static without a font of its own draws in the system font.
    if (!GetObjectW(hFontFrom ? static_cast<HGDIOBJ>(hFontFrom) : GetStockObject(SYSTEM_FONT), sizeof(lf), &lf))
        return;
    lf.lfUnderline = TRUE;
    m_linkFont.reset(CreateFontIndirectW(&lf));
}

UINT CHyperLink::DrawFlags() const {
    const LONG_PTR style = GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    UINT flags = DT_WORDBREAK;
    // The alignment is a number in the low style bits, not a set of flags, so it is masked out and
    // compared whole.
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: flags |= DT_CENTER; break;
    case SS_RIGHT: flags |= DT_RIGHT; break;
    default: flags |= DT_LEFT; break;
    }
    if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
    return flags;
}

RECT CHyperLink::LabelRect() const {
    RECT client{};
    GetClientRect(m_hWnd, &client);
    const std::wstring text = WindowText(m_hWnd);
    // An empty rectangle contains no point, so a link without text shows no hand and takes no
    // clicks.
    if (text.empty()) return {};
    ScopedWindowDC dc(m_hWnd);
    if (!dc.get()) return {};
    RECT rc = client;
    const UINT flags = DrawFlags();
    {
        ScopedSaveDC saved(dc.get());
        // Measuring needs the same font and flags as OnPaint, or lines would break elsewhere.
        if (m_linkFont) SelectObject(dc.get(), m_linkFont.get());
        DrawTextW(dc.get(), text.c_str(), static_cast<int>(text.size()), &rc, flags | DT_CALCRECT);
    }

    // DT_CALCRECT measures from the left edge; the text itself sits where the alignment puts it.
    const LONG width = rc.right - rc.left;
    // In a control 200 wide, a label 80 wide moves by 60 to 60..140 when centred, and by 120 to
    // 120..200 when aligned right.
    if (flags & DT_CENTER) OffsetRect(&rc, ((client.right - client.left) - width) / 2, 0);
    else if (flags & DT_RIGHT) OffsetRect(&rc, (client.right - client.left) - width, 0);
    RECT label{};
    // The measured text can be taller than the control, or wider with a long word; only the
    // visible part counts.
    IntersectRect(&label, &rc, &client);
    return label;
}

void CHyperLink::CreateToolTip() {
    m_toolTip.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                    GetAncestor(m_hWnd, GA_ROOT), nullptr,
                                    reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(m_hWnd, GWLP_HINSTANCE)),
                                    nullptr));
    if (!m_toolTip) return;
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the control
    // The tooltip control watches the link's mouse messages itself, so none need relaying.
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = m_hWnd;
    ti.rect = LabelRect();
    ti.lpszText = const_cast<wchar_t*>(m_target.c_str());
    SendMessageW(m_toolTip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
}

void CHyperLink::UpdateToolTip() {
    if (!m_hWnd || !m_toolTip) return;
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    // The control finds a tool by hwnd and uId together; uId is zero here as in CreateToolTip, and
    // the two must stay alike.
    ti.hwnd = m_hWnd;
    ti.rect = LabelRect();
    SendMessageW(m_toolTip.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    ti.lpszText = const_cast<wchar_t*>(m_target.c_str());
    SendMessageW(m_toolTip.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}
