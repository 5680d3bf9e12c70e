/*
 * Reads menus and tooltip tools that belong to other processes, by way of a global hook whose
 * procedure comes from a DLL. A query sends a registered message to the target window, carrying
 * the reply window's handle and a request number. The text comes back as WM_COPYDATA to ReplyProc,
 * which stores it in g_answer, and is then split into rows and fields. Every Probe shares
 * g_answer, which holds one answer and has no lock, so queries must run one at a time, on the
 * thread that called Install and so owns the reply window.
 */
#include "tests/e2e/e2e_probe_client.h"

#include <cwchar>
#include <sstream>

#include "tests/e2e/probe_protocol.h"

namespace e2e {
namespace {

constexpr wchar_t kReplyClass[] = L"OrvaneE2EProbeReply";

// The last answer, written by the reply window while the driver waits in SendMessageTimeout.
struct Answer {
    LPARAM request = 0;
    std::optional<std::wstring> text;
};
Answer g_answer;

LRESULT CALLBACK ReplyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COPYDATA) {
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // A reply to another request than the one now awaited is refused, so a late menu answer
        // cannot pass for tooltip tools.
        if (static_cast<LPARAM>(data->dwData) != g_answer.request) return FALSE;
        // An empty reply still counts as an answer: the text is set but empty, which becomes an
        // empty list instead of nothing.
        g_answer.text.emplace();
        if (data->cbData)
            g_answer.text->assign(static_cast<const wchar_t*>(data->lpData),
                                  data->cbData / sizeof(wchar_t));
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// Rows end at newlines, fields at tabs. A final tab adds no empty field: 7, 4096 and 0 with a tab
// after each give three fields, so callers take a missing fourth as empty text.
std::vector<std::vector<std::wstring>> SplitLines(const std::wstring& text) {
    std::vector<std::vector<std::wstring>> rows;
    std::wistringstream lines(text);
    for (std::wstring line; std::getline(lines, line);) {
        std::vector<std::wstring> fields;
        std::wistringstream parts(line);
        for (std::wstring field; std::getline(parts, field, L'\t');) fields.push_back(field);
        rows.push_back(fields);
    }
    return rows;
}

}  // namespace

std::optional<Probe> Probe::Install(const std::wstring& probeDll) {
    Probe probe;
    probe.m_dll.reset(LoadLibraryW(probeDll.c_str()));
    if (!probe.m_dll) return std::nullopt;
    auto proc = reinterpret_cast<HOOKPROC>(
        reinterpret_cast<void*>(GetProcAddress(probe.m_dll.get(), "E2EProbeCallWndProc")));
    if (!proc) return std::nullopt;

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ReplyProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kReplyClass;
    RegisterClassW(&windowClass);  // fails harmlessly when a previous probe registered it
    probe.m_replyWindow.reset(CreateWindowExW(0, kReplyClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                              nullptr, windowClass.hInstance, nullptr));
    if (!probe.m_replyWindow) return std::nullopt;
    // Thread id 0 hooks the threads of the whole desktop, not just the driver's own.
    probe.m_hook.reset(SetWindowsHookExW(WH_CALLWNDPROC, proc, probe.m_dll.get(), 0));
    if (!probe.m_hook) return std::nullopt;
    return probe;
}

// Members are destroyed in reverse order of declaration, so the hook is removed before the DLL
// that holds its procedure is freed.
Probe::~Probe() = default;

std::optional<std::wstring> Probe::Ask(HWND window, LPARAM request) const {
    static const UINT probeMessage = RegisterWindowMessageW(e2e_probe::kProbeMessageName);
    g_answer = Answer{request, std::nullopt};
    DWORD_PTR ignored = 0;
    // The owner answers from inside this call (its WM_COPYDATA is delivered while we wait).
    SendMessageTimeoutW(window, probeMessage, reinterpret_cast<WPARAM>(m_replyWindow.get()),
                        request, SMTO_NORMAL, 10000, &ignored);
    return std::exchange(g_answer.text, std::nullopt);
}

std::optional<std::vector<MenuItem>> Probe::MenuItems(HWND menuWindow) const {
    const auto text = Ask(menuWindow, e2e_probe::kMenuItems);
    if (!text) return std::nullopt;
    std::vector<MenuItem> items;
    for (const auto& fields : SplitLines(*text)) {
        if (fields.size() < 3) continue;
        MenuItem item;
        item.id = static_cast<UINT>(std::stoul(fields[0]));
        item.isDefault = (std::stoul(fields[1]) & MFS_DEFAULT) != 0;
        item.text = fields.size() > 3 ? fields[3] : L"";
        items.push_back(item);
    }
    return items;
}

std::optional<std::vector<TooltipTool>> Probe::TooltipTools(HWND tooltip) const {
    const auto text = Ask(tooltip, e2e_probe::kTooltipTools);
    if (!text) return std::nullopt;
    std::vector<TooltipTool> tools;
    for (const auto& fields : SplitLines(*text)) {
        if (fields.size() < 3) continue;
        TooltipTool tool;
        tool.owner = reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::stoull(fields[0])));
        tool.id = static_cast<UINT_PTR>(std::stoull(fields[1]));
        // "10,20,30,40" becomes left 10, top 20, right 30, bottom 40.
        swscanf(fields[2].c_str(), L"%ld,%ld,%ld,%ld", &tool.rect.left, &tool.rect.top,
                &tool.rect.right, &tool.rect.bottom);
        tool.text = fields.size() > 3 ? fields[3] : L"";
        tools.push_back(tool);
    }
    return tools;
}

}  // namespace e2e
