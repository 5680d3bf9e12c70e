#include "render/flag_icons.h"

#include "res/resource.h"

namespace {

MapIcon LoadFlag(const std::wstring& file, int size, HINSTANCE resourceModule) {
    // The system picks the file's best image for the size and scales it when it has none of it;
    // a file it cannot read as an icon gives null, never a broken icon.
    if (HANDLE icon = LoadImageW(nullptr, file.c_str(), IMAGE_ICON, size, size, LR_LOADFROMFILE))
        return MapIcon::Owned(static_cast<HICON>(icon));
    return MapIcon::Shared(static_cast<HICON>(LoadImageW(resourceModule, MAKEINTRESOURCEW(IDI_UNKNOWN_FLAG),
                                                         IMAGE_ICON, size, size,
                                                         LR_SHARED | LR_CREATEDIBSECTION)));
}

}  // namespace

std::wstring IconFolderOf(const std::wstring& modulePath) {
    const size_t slash = modulePath.rfind(L'\\');
    const std::wstring folder = slash == std::wstring::npos ? std::wstring() : modulePath.substr(0, slash + 1);
    return folder + L"Icons\\";
}

std::wstring ProgramIconFolder() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, ARRAYSIZE(path));
    path[ARRAYSIZE(path) - 1] = L'\0';
    return IconFolderOf(path);
}

FlagIcons LoadFlagIconMaps(const LayoutNames& names, const std::wstring& iconFolder,
                           HINSTANCE resourceModule) {
    FlagIcons icons;
    for (const auto& [key, name] : names) {
        const std::wstring file = iconFolder + name + L".ico";
        icons.small.emplace(key, LoadFlag(file, 16, resourceModule));
        icons.large.emplace(key, LoadFlag(file, 24, resourceModule));
    }
    return icons;
}
