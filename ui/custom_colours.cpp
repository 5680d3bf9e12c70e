// Apart from the buttons' code, so that the table links without the dialog.
#include <array>

#include "ui/color_choice.h"

COLORREF* CustomColours() {
    static std::array<COLORREF, 16> colours = [] {
        std::array<COLORREF, 16> white{};
        white.fill(0x00FFFFFF);
        return white;
    }();
    return colours.data();
}
