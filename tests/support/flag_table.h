#pragma once
// The rows of res/flags/languages.csv (name,lcid,flag,locale) that tests iterate.
#include <windows.h>

#include <string>
#include <vector>

namespace testing_support {

struct FlagTableRow {
    std::wstring name;  // the abbreviated language name, also the icon file's stem
    LCID lcid = 0;
};

// '#' comments and the header row are skipped.
std::vector<FlagTableRow> ReadFlagTable(const std::wstring& path);

}  // namespace testing_support
