#include "render/caps_lock_icons.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "render/caps_lock_mark.h"
#include "render/icon_mask.h"

UniqueHicon CreateCapsLockMarkedIcon(HICON icon, DWORD barColour) {
    // A square colour icon only.
    const int side = SquareIconSide(icon);
    if (side <= 0) return {};
    // A picture without any alpha (an old .ico file) is shown through its mask.
    std::vector<uint32_t> pixels = IconPixels(icon, side);
    if (pixels.empty()) return {};

    // The colour is a COLORREF (0x00BBGGRR); the pixels are 0xAARRGGBB.
    const uint32_t rgb = (GetRValue(barColour) << 16) | (GetGValue(barColour) << 8) | GetBValue(barColour);
    DrawCapsLockMark(pixels, side, rgb);
    return IconFromPixels(pixels, side);
}

void CCapsLockIcons::SetColour(DWORD barColour) {
    m_colour = barColour;
    m_twins.clear();
}

HICON CCapsLockIcons::Marked(HICON source) {
    if (!source) return nullptr;
    auto it = m_twins.find(source);
    if (it == m_twins.end()) it = m_twins.emplace(source, CreateCapsLockMarkedIcon(source, m_colour)).first;
    return it->second.get();
}

HICON CCapsLockIcons::SourceOf(HICON marked) const {
    if (!marked) return nullptr;
    for (const auto& [source, twin] : m_twins)
        if (twin.get() == marked) return source;
    return nullptr;
}

void CCapsLockIcons::KeepOnly(std::initializer_list<HICON> pictures) {
    std::erase_if(m_twins, [&](const auto& entry) {
        return std::none_of(pictures.begin(), pictures.end(), [&](HICON p) {
            return p && (p == entry.first || p == entry.second.get());
        });
    });
}
