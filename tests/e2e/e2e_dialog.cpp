/*
 * Finds dialogs of another process, reads and operates their controls through window messages, and
 * captures pixels for colour checks. Questions to a control are sent with a time limit, so a stuck
 * program yields a failed result, while clicks are posted and return at once. Because a posted
 * click proves nothing about its effect, callers follow it with a wait that polls the state it
 * should change. No state is kept between calls; each one looks its control up again by id or
 * takes a window handle.
 */
#include "tests/e2e/e2e_dialog.h"

#include <cstdlib>

#include "framework/unique_handle.h"
#include "tests/e2e/e2e_windows.h"
#include "tests/render/screen_picture.h"

namespace e2e {

namespace {

// A thread that is busy for longer than this is stuck: the test reports it instead of hanging.
constexpr UINT kAnswerMs = 5000;

}  // namespace

std::vector<HWND> ShownDialogs(DWORD processId, HWND owner) {
    std::vector<HWND> shown;
    for (HWND window : TopLevelWindows(L"#32770", processId))
        if (IsShown(window) && (!owner || GetWindow(window, GW_OWNER) == owner))
            shown.push_back(window);
    return shown;
}

// Succeeds only when exactly one dialog matches. With `exclude` A, the polls {A} and {A, B} both
// keep waiting and {B} returns B, so A has to close first.
HWND WaitForShownDialog(DWORD processId, HWND owner, HWND exclude) {
    HWND found = nullptr;
    WaitUntil([&] {
        const auto dialogs = ShownDialogs(processId, owner);
        found = dialogs.size() == 1 && dialogs[0] != exclude ? dialogs[0] : nullptr;
        return found != nullptr;
    });
    return found;
}

std::optional<std::wstring> WindowText(HWND window) {
    wchar_t text[512] = L"";
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, ARRAYSIZE(text), reinterpret_cast<LPARAM>(text),
                             SMTO_ABORTIFHUNG, kAnswerMs, &length))
        return std::nullopt;
    // The reply counts the characters without the terminator, at most 511 here, so longer text
    // arrives cut. A count outside the buffer is read as empty text.
    return std::wstring(text, length < ARRAYSIZE(text) ? length : 0);
}

std::optional<std::wstring> ItemText(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return std::nullopt;
    return WindowText(item);
}

std::optional<std::vector<std::wstring>> ComboItems(HWND combo) {
    DWORD_PTR count = 0;
    if (!SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerMs, &count) ||
        static_cast<LRESULT>(count) == CB_ERR)
        return std::nullopt;
    std::vector<std::wstring> items;
    for (WPARAM i = 0; i < count; ++i) {
        DWORD_PTR length = 0;
        wchar_t text[256] = L"";
        // The length is asked first because CB_GETLBTEXT takes no buffer size. 255 characters
        // still fit with the terminator; 256 or more, or CB_ERR, which is huge as an unsigned
        // value, fail the whole read.
        if (!SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_ABORTIFHUNG, kAnswerMs,
                                 &length) ||
            length >= ARRAYSIZE(text) ||
            !SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text),
                                 SMTO_ABORTIFHUNG, kAnswerMs, &length))
            return std::nullopt;
        items.emplace_back(text);
    }
    return items;
}

// An indeterminate box, a missing item and a timeout all read as false.
bool IsChecked(HWND dialog, int id) {
    DWORD_PTR state = 0;
    return SendMessageTimeoutW(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG,
                               kAnswerMs, &state) &&
           state == BST_CHECKED;
}

bool IsItemEnabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

bool IsItemShown(HWND dialog, int id) { return IsShown(GetDlgItem(dialog, id)); }

// True means only that the click was queued, not that the button has handled it.
bool Click(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item && PostMessageW(item, BM_CLICK, 0, 0);
}

// Clicks whatever the present state is, so `checked` must be the state the click leads to: an
// automatic check box that already shows it would be toggled away.
bool ClickTo(HWND dialog, int id, bool checked) {
    return Click(dialog, id) && WaitUntil([&] { return IsChecked(dialog, id) == checked; });
}

bool DrainPostedMessages(HWND dialog, int id) {
    HWND box = GetDlgItem(dialog, id);
    if (!box) return false;
    const bool before = IsChecked(dialog, id);
    // The opposite state is posted because only a visible change proves the queue was worked
    // through up to this message. A checked box is posted BST_UNCHECKED, seen to clear, then set
    // again.
    if (!PostMessageW(box, BM_SETCHECK, before ? BST_UNCHECKED : BST_CHECKED, 0)) return false;
    const bool drained = WaitUntil([&] { return IsChecked(dialog, id) != before; });
    DWORD_PTR ignored = 0;
    // Sent rather than posted, so the box is normally restored before the final check reads it.
    SendMessageTimeoutW(box, BM_SETCHECK, before ? BST_CHECKED : BST_UNCHECKED, 0,
                        SMTO_ABORTIFHUNG, kAnswerMs, &ignored);
    return drained && IsChecked(dialog, id) == before;
}

RECT ScreenRect(HWND window) {
    RECT rc{};
    GetWindowRect(window, &rc);
    return rc;
}

testing_support::Picture ScreenPixels(const RECT& rc) { return testing_support::ReadScreen(rc); }

testing_support::Picture WindowPixels(HWND window) {
    RECT rc{};
    if (!GetWindowRect(window, &rc)) return {};
    HDC source = GetWindowDC(window);
    if (!source) return {};
    // A window DC starts at the window's own corner, frame included, so a window at (100,
    // 50)-(400, 250) is read as (0, 0)-(300, 200).
    testing_support::Picture picture =
        testing_support::ReadDc(source, RECT{0, 0, rc.right - rc.left, rc.bottom - rc.top});
    ReleaseDC(window, source);
    return picture;
}

int CountNear(const testing_support::Picture& picture, COLORREF colour, int tolerance) {
    // Pixel takes blue first: RGB(255, 128, 0) becomes {0, 128, 255, 0}.
    const testing_support::Pixel wanted{GetBValue(colour), GetGValue(colour), GetRValue(colour), 0};
    int count = 0;
    for (const auto& pixel : picture.pixels)
        if (testing_support::NearColour(pixel, wanted, tolerance)) ++count;
    return count;
}

}  // namespace e2e
