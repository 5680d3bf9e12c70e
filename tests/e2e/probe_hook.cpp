// The in-process half of the test driver's probe (probe_protocol.h). Loaded by Wine into the
// process that owns the probed window; answers from there, where the window's data is readable.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "tests/e2e/probe_protocol.h"

namespace {

// The registered number is the same for every process in the session, so driver and hook agree on
// it. The static keeps the lookup to one call, although the hook runs for each sent message.
UINT ProbeMessage() {
    static const UINT message = RegisterWindowMessageW(e2e_probe::kProbeMessageName);
    return message;
}

// Without a menu the count is -1, so the loop is skipped and the result is empty.
std::wstring MenuItems(HWND menuWindow) {
    constexpr UINT kGetHmenu = 0x01E1;  // MN_GETHMENU
    HMENU menu = reinterpret_cast<HMENU>(SendMessageW(menuWindow, kGetHmenu, 0, 0));
    std::wstring lines;
    const int count = menu ? GetMenuItemCount(menu) : -1;
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = L"";
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = text;
        // The call overwrites this with the text's length, so it is set afresh for each item.
        info.cch = 255;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info)) continue;
        lines += std::to_wstring(info.wID) + L'\t' + std::to_wstring(info.fState) + L'\t' +
                 std::to_wstring(info.fType) + L'\t' + text + L'\n';
    }
    return lines;
}

std::wstring TooltipTools(HWND tooltip) {
    std::wstring lines;
    const int count = static_cast<int>(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[1024] = L"";
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.lpszText = text;
        if (!SendMessageW(tooltip, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(&tool))) continue;
        // A changed pointer means the text did not land in the buffer.
        if (tool.lpszText != text || text[0] == L'\0') {
            // Some tools keep their text elsewhere; ask for it by tool.
            tool.lpszText = text;
            text[0] = L'\0';
            // The tool is found by the window and id that the enumeration filled in.
            SendMessageW(tooltip, TTM_GETTEXTW, ARRAYSIZE(text), reinterpret_cast<LPARAM>(&tool));
        }
        lines += std::to_wstring(reinterpret_cast<UINT_PTR>(tool.hwnd)) + L'\t' +
                 std::to_wstring(tool.uId) + L'\t' + std::to_wstring(tool.rect.left) + L',' +
                 std::to_wstring(tool.rect.top) + L',' + std::to_wstring(tool.rect.right) + L',' +
                 std::to_wstring(tool.rect.bottom) + L'\t' + text + L'\n';
    }
    return lines;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK E2EProbeCallWndProc(int code, WPARAM wParam,
                                                                      LPARAM lParam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    // The helpers' own messages can pass through this hook again; their numbers differ from the
    // probe's, so they do not recurse.
    if (code == HC_ACTION && call && call->message == ProbeMessage()) {
        std::wstring answer;
        if (call->lParam == e2e_probe::kMenuItems) answer = MenuItems(call->hwnd);
        else if (call->lParam == e2e_probe::kTooltipTools) answer = TooltipTools(call->hwnd);
        // An unknown request is still answered, with zero bytes.
        COPYDATASTRUCT data{};
        data.dwData = static_cast<ULONG_PTR>(call->lParam);
        // Bytes, without a terminating null: "1<TAB>0<TAB>0<TAB>Quit" and its newline are 11
        // characters, so 22 bytes.
        data.cbData = static_cast<DWORD>(answer.size() * sizeof(wchar_t));
        data.lpData = answer.data();
        // Sent, not posted: the answer's buffer must live until the receiver has handled it.
        SendMessageW(reinterpret_cast<HWND>(call->wParam), WM_COPYDATA,
                     reinterpret_cast<WPARAM>(call->hwnd), reinterpret_cast<LPARAM>(&data));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
