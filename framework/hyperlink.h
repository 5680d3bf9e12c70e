#pragma once
// A static control turned into a link: its own text, underlined in the link colour, a hand
// pointer and a tooltip naming the target, and the shell opens the target on a click or on Enter
// or Space while it has the focus.
#include <windows.h>

#include <string>

#include "framework/unique_handle.h"

class CHyperLink {
public:
    CHyperLink() = default;
    CHyperLink(const CHyperLink&) = delete;
    CHyperLink& operator=(const CHyperLink&) = delete;
    // A control still attached is given back its own procedure.
    ~CHyperLink();

    // Set before or after subclassing; the tooltip follows.
    void SetHyperLink(std::wstring target);
    // Takes over `hwndStatic` (which keeps its text as the label and lends its font) until it is
    // destroyed. False when it cannot be attached.
    bool SubclassWindow(HWND hwndStatic);

    HWND Hwnd() const { return m_hWnd; }
    HWND ToolTip() const { return m_toolTip.get(); }
    const std::wstring& Target() const { return m_target; }
    bool IsVisited() const { return m_bVisited; }
    // Asks the shell to open the target; the link shows as visited only when it succeeded.
    bool Navigate();

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR idSubclass, DWORD_PTR refData);
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);

    LRESULT OnPaint(HDC hdcGiven);
    LRESULT OnSetCursor(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnChar(WPARAM wParam, LPARAM lParam);
    LRESULT OnGetDlgCode(LPARAM lParam);
    LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    void Detach();

    void MakeLinkFont(HFONT hFontFrom);
    // Where the label's text is drawn, in client coordinates: only there is the pointer a hand
    // and a click a navigation.
    RECT LabelRect() const;
    UINT DrawFlags() const;
    void CreateToolTip();
    void UpdateToolTip();

    HWND m_hWnd = nullptr;
    std::wstring m_target;
    UniqueHfont m_linkFont;        // the static's font, underlined
    UniqueHwnd m_toolTip;
    COLORREF m_crLink = RGB(0, 0, 255);
    COLORREF m_crVisited = RGB(128, 0, 128);
    bool m_bVisited = false;
};
