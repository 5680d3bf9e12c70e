/*
 * Walks the top-level windows, gathers program names in a Search passed through the callback's
 * LPARAM, and sorts them once the walk is over.
 */
#include "ui/open_programs.h"

#include <algorithm>
#include <set>

#include "tracking/process_name.h"
#include "tracking/program_list.h"

namespace {

struct Search {
    DWORD ownProcessId;
    std::set<DWORD> seen;
    std::vector<std::wstring> names;
};

BOOL CALLBACK AddWindowsProgram(HWND hwnd, LPARAM lParam) {
    auto& search = *reinterpret_cast<Search*>(lParam);
    // TRUE continues the enumeration, so a skipped window doesn't end it.
    if (!IsWindowVisible(hwnd) || GetWindowTextLengthW(hwnd) <= 0) return TRUE;
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(hwnd, &processId) || processId == search.ownProcessId) return TRUE;
    // Each process is asked once, however many windows it has.
    if (!search.seen.insert(processId).second) return TRUE;
    std::wstring name = ProcessFileName(processId);
    // Two processes can run the same program, so names are compared as well as ids.
    if (!name.empty() && !ContainsProgram(search.names, name)) search.names.push_back(std::move(name));
    return TRUE;
}

}  // namespace

std::vector<std::wstring> OpenProgramNames(DWORD ownProcessId) {
    Search search{ownProcessId, {}, {}};
    EnumWindows(AddWindowsProgram, reinterpret_cast<LPARAM>(&search));
    std::sort(search.names.begin(), search.names.end(), [](const std::wstring& a, const std::wstring& b) {
        return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
    });
    // A member of a local isn't moved implicitly; without std::move the vector would be copied.
    return std::move(search.names);
}
