#include "render/caps_lock_icons.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/screen_dc.h"
#include "render/caps_lock_mark.h"
#include "render/icon_mask.h"

UniqueHicon CreateCapsLockMarkedIcon(HICON icon, DWORD barColour) {
    // A square colour icon only: its side comes from its colour bitmap.
    int side = 0;
    {
        ICONINFO info{};
        if (!icon || !GetIconInfo(icon, &info)) return {};
        UniqueHbitmap maskBitmap(info.hbmMask);
        UniqueHbitmap colorBitmap(info.hbmColor);
        BITMAP bm{};
        if (!colorBitmap || !maskBitmap || !GetObjectW(colorBitmap.get(), sizeof bm, &bm)) return {};
        side = bm.bmWidth;
        if (side <= 0 || bm.bmHeight != side) return {};
    }
    // A picture without any alpha (an old .ico file) is shown through its mask.
    std::vector<uint32_t> pixels = IconPixels(icon, side);
    if (pixels.empty()) return {};

    // The colour is a COLORREF (0x00BBGGRR); the pixels are 0xAARRGGBB.
    const uint32_t rgb = (GetRValue(barColour) << 16) | (GetGValue(barColour) << 8) | GetBValue(barColour);
    DrawCapsLockMark(pixels, side, rgb);

    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = side;
    header.bV5Height = side;  // bottom-up, as MaskFromAlpha reads it
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc) return {};
    void* bits = nullptr;
    UniqueHbitmap color(
        CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!color || !bits) return {};
    auto* rows = static_cast<uint32_t*>(bits);
    for (int y = 0; y < side; ++y)
        std::memcpy(rows + size_t(side - 1 - y) * side, pixels.data() + size_t(y) * side, size_t(side) * 4);
    GdiFlush();
    UniqueHbitmap newMask = MaskFromAlpha(bits, side);
    if (!newMask) return {};
    ICONINFO out{TRUE, DWORD(side / 2), DWORD(side / 2), newMask.get(), color.get()};
    return UniqueHicon(CreateIconIndirect(&out));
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
