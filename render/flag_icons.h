#pragma once
// Flag pictures from the Icons folder beside the program, one .ico per abbreviated language name,
// with the program's question mark standing in, size by size, where a file gives no icon.
#include <windows.h>

#include <string>

#include "render/icon_map.h"
#include "render/layout_table.h"

// The folder of `modulePath` (up to and with its last backslash) + "Icons\"; a path without a
// backslash gives the relative "Icons\".
std::wstring IconFolderOf(const std::wstring& modulePath);
// The Icons folder of the running program.
std::wstring ProgramIconFolder();

struct FlagIcons {
    IconMap small;  // 16 by 16
    IconMap large;  // 24 by 24
};

// One small and one large icon for every language of `names`. Icons from files belong to the
// maps; the fallback, icon resource IDI_UNKNOWN_FLAG of `resourceModule`, is shared.
FlagIcons LoadFlagIconMaps(const LayoutNames& names, const std::wstring& iconFolder,
                           HINSTANCE resourceModule);
