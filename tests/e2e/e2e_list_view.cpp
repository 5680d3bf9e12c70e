/*
 * Reads and selects the items of another process's list view by placing an LVITEMW in that process
 * and sending messages that point to it. Each exchange writes the item there, sends the message
 * with a timeout and, when reading, copies the answer back. One remote block serves all items in
 * turn, and a failure at any item discards the whole list instead of returning part of it.
 */
#include "tests/e2e/e2e_list_view.h"

#include <commctrl.h>

#include "framework/unique_handle.h"

namespace e2e {
namespace {

// In characters, terminator included: longer item texts arrive cut to 255.
constexpr int kTextChars = 256;
// Applies to each message, not to reading a whole list.
constexpr UINT kTimeoutMs = 5000;

// An LVITEMW and its text buffer in the list view's process, freed with the object.
class RemoteItem {
public:
    // One block holds the LVITEMW followed by the text buffer. The structure is copied in this
    // process's layout, so both processes need the same pointer size. On failure m_memory stays
    // null, which callers must check with Ready before anything else.
    explicit RemoteItem(HWND list) {
        DWORD processId = 0;
        GetWindowThreadProcessId(list, &processId);
        m_process.reset(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
        if (m_process)
            m_memory = static_cast<BYTE*>(VirtualAllocEx(m_process.get(), nullptr, sizeof(LVITEMW) + kTextChars * 2,
                                                         MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    }
    // Runs before the members are destroyed, so the process handle is still open here.
    ~RemoteItem() {
        if (m_memory) VirtualFreeEx(m_process.get(), m_memory, 0, MEM_RELEASE);
    }
    RemoteItem(const RemoteItem&) = delete;
    RemoteItem& operator=(const RemoteItem&) = delete;

    bool Ready() const { return m_memory != nullptr; }
    // An address in the other process: pass it on, but never dereference it here.
    wchar_t* Text() const { return reinterpret_cast<wchar_t*>(m_memory + sizeof(LVITEMW)); }
    LPARAM Item() const { return reinterpret_cast<LPARAM>(m_memory); }
    bool Write(const LVITEMW& item) const {
        return WriteProcessMemory(m_process.get(), m_memory, &item, sizeof item, nullptr) != 0;
    }
    bool Read(LVITEMW& item, std::wstring* text) const {
        if (!ReadProcessMemory(m_process.get(), m_memory, &item, sizeof item, nullptr)) return false;
        if (!text) return true;
        wchar_t buffer[kTextChars] = {};
        // Reads 510 of the 512 bytes, so the last, zeroed character always ends the string.
        if (!ReadProcessMemory(m_process.get(), Text(), buffer, sizeof buffer - 2, nullptr)) return false;
        *text = buffer;
        return true;
    }

private:
    UniqueKernelHandle m_process;
    BYTE* m_memory = nullptr;
};

// True means that the window answered; the control's own verdict is in *result, and callers check
// it separately.
bool Send(HWND list, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
    return SendMessageTimeoutW(list, message, wParam, lParam, SMTO_ABORTIFHUNG, kTimeoutMs, result) != 0;
}

}  // namespace

std::optional<std::vector<ListViewItem>> ListViewItems(HWND list) {
    DWORD_PTR count = 0;
    if (!list || !Send(list, LVM_GETITEMCOUNT, 0, 0, &count)) return std::nullopt;
    RemoteItem remote(list);
    if (!remote.Ready()) return std::nullopt;
    std::vector<ListViewItem> items;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
        item.iItem = i;
        item.stateMask = LVIS_SELECTED;
        item.pszText = remote.Text();
        item.cchTextMax = kTextChars;
        DWORD_PTR done = 0;
        ListViewItem read;
        // If the list shrinks after it was counted, the control refuses the missing index, done is
        // 0 and the read fails as a whole.
        if (!remote.Write(item) || !Send(list, LVM_GETITEMW, 0, remote.Item(), &done) || !done ||
            !remote.Read(item, &read.text))
            return std::nullopt;
        read.param = item.lParam;
        read.selected = (item.state & LVIS_SELECTED) != 0;
        items.push_back(std::move(read));
    }
    return items;
}

bool SelectListViewItem(HWND list, int index) {
    RemoteItem remote(list);
    if (!remote.Ready()) return false;
    LVITEMW item{};
    // The mask limits the change to these two bits. The index travels in wParam, so iItem stays
    // unset.
    item.stateMask = item.state = LVIS_SELECTED | LVIS_FOCUSED;
    DWORD_PTR done = 0;
    return remote.Write(item) && Send(list, LVM_SETITEMSTATE, index, remote.Item(), &done) && done;
}

}  // namespace e2e
