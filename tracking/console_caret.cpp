/*
 * Reads a console's buffer, scroll bars, font and client area into the members while attached to
 * it, then converts the cursor cell. The conversion uses only those stored members and attaches to
 * nothing, so it also works between reads with whatever the latest one left.
 */
#include "tracking/console_caret.h"

#include "tracking/console_cell.h"

namespace {

// Detaches on every way out of a read.
class ConsoleAttachment {
public:
    // A null attach function counts as not attached, and the destructor frees only after a
    // successful attach.
    ConsoleAttachment(const ConsoleFunctions& console, DWORD processId)
        : m_free(console.free), m_attached(console.attach && console.attach(processId)) {}
    ~ConsoleAttachment() {
        if (m_attached && m_free) m_free();
    }
    ConsoleAttachment(const ConsoleAttachment&) = delete;
    ConsoleAttachment& operator=(const ConsoleAttachment&) = delete;
    bool Attached() const { return m_attached; }

private:
    PfnFreeConsole m_free;
    bool m_attached;
};

}  // namespace

int CConsoleGeometry::GetConsoleCaretRect(const ForegroundWindowState& foreground,
                                          const ConsoleFunctions& console, RECT& out) {
    const HWND window = foreground.m_hwndForeground;
    if (!window || !IsWindow(window) || !foreground.m_bConsole || !console.attach) return 0;
    ConsoleAttachment attachment(console, foreground.m_dwForegroundProcessId);
    if (!attachment.Attached()) return 0;

    // Once attached, the standard output handle is the attached console's screen buffer.
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleScreenBufferInfo(output, &m_csbiConsole)) return 0;
    m_nConsoleScrollH = GetScrollPos(window, SB_HORZ);
    m_nConsoleScrollV = GetScrollPos(window, SB_VERT);
    if (!GetCurrentConsoleFont(output, FALSE, &m_cfiConsole)) return 0;
    m_sizeConsoleFont = GetConsoleFontSize(output, m_cfiConsole.nFont);
    if (!GetClientRect(window, &m_rcConsoleClient)) return 0;
    // Client coordinates become screen ones corner by corner: the RECT is read as two POINTs, left
    // with top and right with bottom.
    ClientToScreen(window, reinterpret_cast<POINT*>(&m_rcConsoleClient.left));
    ClientToScreen(window, reinterpret_cast<POINT*>(&m_rcConsoleClient.right));
    return ConsoleCellToScreenRect(m_csbiConsole.dwCursorPosition.X,
                                   m_csbiConsole.dwCursorPosition.Y, out);
}

int CConsoleGeometry::ConsoleCellToScreenRect(SHORT column, SHORT row, RECT& out) const {
    ConsoleCellGrid grid;
    grid.visibleLeft = m_csbiConsole.srWindow.Left;
    grid.visibleTop = m_csbiConsole.srWindow.Top;
    grid.visibleRight = m_csbiConsole.srWindow.Right;
    grid.visibleBottom = m_csbiConsole.srWindow.Bottom;
    grid.scrollH = m_nConsoleScrollH;
    grid.scrollV = m_nConsoleScrollV;
    grid.fontWidth = m_sizeConsoleFont.X;
    grid.fontHeight = m_sizeConsoleFont.Y;
    grid.client = {m_rcConsoleClient.left, m_rcConsoleClient.top, m_rcConsoleClient.right,
                   m_rcConsoleClient.bottom};
    ScreenRect rect;
    // The leading :: picks the free function, which this member's name hides. With columns 0 to 79
    // visible, scroll 0 and a client area 640 pixels wide, cells are 8 wide and column 10 starts
    // 80 right of the client's left edge.
    if (!::ConsoleCellToScreenRect(grid, column, row, rect)) return 0;
    out = {rect.left, rect.top, rect.right, rect.bottom};
    return 1;
}
