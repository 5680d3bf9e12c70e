#include "tests/e2e/e2e_color_dialog.h"

#include <string>
#include <utility>

#include "tests/e2e/e2e_dialog.h"
#include "tests/e2e/e2e_windows.h"

namespace e2e {

std::optional<ColourDialog> ColourDialog::Open(HWND owner, int button, DWORD processId) {
    if (!Click(owner, button)) return std::nullopt;
    HWND dialog = WaitForShownDialog(processId, owner);
    if (!dialog) return std::nullopt;
    ColourDialog opened(dialog);
    // Its fields exist from the start; they are what the test types into.
    if (!GetDlgItem(dialog, kRed) || !GetDlgItem(dialog, kGreen) || !GetDlgItem(dialog, kBlue))
        return std::nullopt;
    return opened;
}

ColourDialog::ColourDialog(ColourDialog&& other) noexcept
    : m_hWnd(std::exchange(other.m_hWnd, nullptr)) {}

ColourDialog::~ColourDialog() {
    if (m_hWnd && IsWindow(m_hWnd)) CloseWith(IDCANCEL);
}

std::optional<COLORREF> ColourDialog::Shown() const {
    int channel[3] = {};
    const int ids[3] = {kRed, kGreen, kBlue};
    for (int i = 0; i < 3; ++i) {
        const auto text = ItemText(m_hWnd, ids[i]);
        if (!text || text->empty()) return std::nullopt;
        channel[i] = std::stoi(*text);
    }
    return RGB(channel[0], channel[1], channel[2]);
}

bool ColourDialog::Set(COLORREF colour) {
    const int ids[3] = {kRed, kGreen, kBlue};
    const int values[3] = {GetRValue(colour), GetGValue(colour), GetBValue(colour)};
    for (int i = 0; i < 3; ++i) {
        const std::wstring text = std::to_wstring(values[i]);
        DWORD_PTR ignored = 0;
        // Sent: the field tells the dialog of the change before the call returns.
        if (!SendMessageTimeoutW(GetDlgItem(m_hWnd, ids[i]), WM_SETTEXT, 0,
                                 reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG, 5000,
                                 &ignored))
            return false;
    }
    return Shown() == colour;
}

bool ColourDialog::AddToCustomColours() {
    // Posted like the closing command that follows it, so the two are handled in this order.
    return Click(m_hWnd, kAddCustom);
}

testing_support::Picture ColourDialog::CustomColourPixels() const {
    return ScreenPixels(ScreenRect(GetDlgItem(m_hWnd, kCustomColours)));
}

bool ColourDialog::CloseWith(int button) {
    if (!PostMessageW(m_hWnd, WM_COMMAND, button, 0)) return !IsWindow(m_hWnd);
    return WaitUntil([&] { return !IsWindow(m_hWnd); });
}

}  // namespace e2e
