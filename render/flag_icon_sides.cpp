/*
 * Builds a map of flag icons at one requested side. For each language the icon file's directory is
 * read first to learn which square images it holds; then either the system loads the file
 * directly, or the next larger image is loaded, turned into pixels, shrunk and made into an icon
 * again. A file that yields no icon is replaced by the question-mark resource, loaded at the same
 * side.
 */
#include "render/flag_icon_sides.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/scoped_select.h"
#include "framework/screen_dc.h"
#include "render/icon_mask.h"
#include "render/picture_downscale.h"
#include "res/resource.h"

namespace {

#pragma pack(push, 1)
// Both structs are filled straight from the file, so they must stay packed to the format's 6 and
// 16 bytes; padding would shift each field after it.
struct IconDirHeader {
    uint16_t reserved, type, count;
};
struct IconDirEntry {
    uint8_t width, height, colors, reserved;
    uint16_t planes, bitCount;
    uint32_t bytes, offset;
};
#pragma pack(pop)

bool ReadExactly(HANDLE file, void* buffer, DWORD bytes) {
    DWORD read = 0;
    // ReadFile also succeeds at the end of the file with fewer bytes, so the count must be
    // compared to notice a truncated file.
    return ReadFile(file, buffer, bytes, &read, nullptr) && read == bytes;
}

// An icon from 32-bit straight-alpha pixels, top row first.
HICON IconFromPixels(const std::vector<uint32_t>& pixels, int side) {
    UniqueHdc dc = CreateScreenCompatibleDC();
    if (!dc) return nullptr;
    BITMAPV5HEADER header{};
    header.bV5Size = sizeof header;
    header.bV5Width = side;
    // The negative height makes the bitmap top-down, matching the order of the pixels, so one
    // memcpy fills it without turning rows over.
    header.bV5Height = -side;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_RGB;
    void* bits = nullptr;
    UniqueHbitmap color(CreateDIBSection(dc.get(), reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS,
                                         &bits, nullptr, 0));
    UniqueHbitmap mask(CreateBitmap(side, side, 1, 1, nullptr));
    if (!color || !bits || !mask) return nullptr;
    // The length comes from the vector, so it must hold exactly side * side pixels to fit the
    // bitmap.
    std::memcpy(bits, pixels.data(), pixels.size() * sizeof(uint32_t));
    GdiFlush();
    ICONINFO info{TRUE, DWORD(side / 2), DWORD(side / 2), mask.get(), color.get()};
    return CreateIconIndirect(&info);
}

HICON LoadFromFile(const std::wstring& file, int side) {
    const std::vector<int> sides = IconFileSides(file);
    // With images of 16, 24 and 32, a side of 20 finds 24 and shrinks it, 24 finds itself, and 48
    // finds nothing. An unreadable file gives an empty list and also ends up with the system's
    // loader.
    const auto larger = std::lower_bound(sides.begin(), sides.end(), side);
    // The exact side, or nothing larger to shrink: the system's own choice and scaling.
    if (larger == sides.end() || *larger == side)
        return static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, side, side, LR_LOADFROMFILE));
    UniqueHicon source(static_cast<HICON>(LoadImageW(nullptr, file.c_str(), IMAGE_ICON, *larger, *larger,
                                                     LR_LOADFROMFILE)));
    if (!source) return nullptr;
    const std::vector<uint32_t> pixels = IconPixels(source.get(), *larger);
    if (pixels.empty()) return nullptr;
    return IconFromPixels(DownscaleSquare(pixels, *larger, side), side);
}

}  // namespace

std::vector<int> IconFileSides(const std::wstring& file) {
    UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) return {};
    IconDirHeader header{};
    if (!ReadExactly(handle.get(), &header, sizeof header) || header.reserved != 0 || header.type != 1) return {};
    std::vector<int> sides;
    for (uint16_t i = 0; i < header.count; ++i) {
        IconDirEntry entry{};
        // A directory cut short discards the sides already gathered, so the file counts as no icon
        // file.
        if (!ReadExactly(handle.get(), &entry, sizeof entry)) return {};
        // A stored 0 means 256.
        const int width = entry.width ? entry.width : 256;
        const int height = entry.height ? entry.height : 256;
        if (width == height) sides.push_back(width);
    }
    std::sort(sides.begin(), sides.end());
    // A file may hold the same side at several colour depths. std::unique drops only neighbours,
    // so the sort must come first.
    sides.erase(std::unique(sides.begin(), sides.end()), sides.end());
    return sides;
}

IconMap LoadFlagIconsAtSide(const LayoutNames& names, const std::wstring& iconFolder, int side,
                            HINSTANCE resourceModule) {
    IconMap icons;
    for (const auto& [key, name] : names) {
        HICON icon = LoadFromFile(iconFolder + name + L".ico", side);
        // Not shared: the system keeps one shared copy per image of the resource, whatever size
        // is asked for, and these sides are not all among its images.
        if (!icon)
            icon = static_cast<HICON>(LoadImageW(resourceModule, MAKEINTRESOURCEW(IDI_UNKNOWN_FLAG), IMAGE_ICON,
                                                 side, side, LR_CREATEDIBSECTION));
        // If the fallback fails too, the key still gets an entry holding null, which FindIcon
        // reports just like a missing key.
        icons.emplace(key, MapIcon::Owned(icon));
    }
    return icons;
}
