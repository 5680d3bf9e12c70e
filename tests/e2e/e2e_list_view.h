#pragma once
// List view controls of another process, read and selected through memory lent in that process
// (a list view's messages carry pointers that only mean something there).
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct ListViewItem {
    std::wstring text;
    LPARAM param = 0;
    bool selected = false;
};

// Every item of the list view; nothing when it cannot be read.
std::optional<std::vector<ListViewItem>> ListViewItems(HWND list);
// Selects and focuses the item as a click would (the owner is notified); false when it failed.
bool SelectListViewItem(HWND list, int index);

}  // namespace e2e
