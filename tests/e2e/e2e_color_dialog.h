#pragma once
// The system colour dialog (ChooseColorW) of another process, driven through its own controls.
// The object cancels a dialog the test left open, so that a failed check never leaves the
// program waiting in the dialog's modal loop.
#include <windows.h>

#include <optional>

#include "tests/support/icon_picture.h"

namespace e2e {

class ColourDialog {
public:
    // Ids in comdlg32's template: the red, green and blue edit fields, "Add to Custom Colors"
    // and the box in which the custom colours are painted.
    static constexpr int kRed = 706, kGreen = 707, kBlue = 708, kAddCustom = 712,
                         kCustomColours = 721;

    // Clicks `button` of `owner` (a dialog of process `processId`) and waits for the colour
    // dialog it opens; nothing when none appears.
    static std::optional<ColourDialog> Open(HWND owner, int button, DWORD processId);

    ColourDialog(ColourDialog&& other) noexcept;
    ColourDialog& operator=(ColourDialog&&) = delete;
    ~ColourDialog();

    HWND Hwnd() const { return m_hWnd; }
    // The colour the red, green and blue fields show.
    std::optional<COLORREF> Shown() const;
    // Types the colour into the three fields, as the dialog takes it from the keyboard.
    bool Set(COLORREF colour);
    // Posted: handled before whatever the test posts to the dialog next.
    bool AddToCustomColours();
    // What the screen shows of the box where the custom colours are painted.
    testing_support::Picture CustomColourPixels() const;
    // Close the dialog with OK or Cancel and wait until it is gone.
    bool Ok() { return CloseWith(IDOK); }
    bool Cancel() { return CloseWith(IDCANCEL); }

private:
    explicit ColourDialog(HWND hwnd) : m_hWnd(hwnd) {}
    bool CloseWith(int button);

    HWND m_hWnd = nullptr;
};

}  // namespace e2e
