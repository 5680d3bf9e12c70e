#pragma once
// The driver's half of the probe (probe_protocol.h): reads menus and tooltip tools that live in
// another process. Install one while a test needs it; it removes its global hook when destroyed.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"

namespace e2e {

struct MenuItem {
    UINT id = 0;
    std::wstring text;
    bool isDefault = false;
    bool operator==(const MenuItem&) const = default;
};

struct TooltipTool {
    HWND owner = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::wstring text;
};

class Probe {
public:
    // `probeDll`: full path of e2e_probe.dll. Empty when the hook cannot be installed.
    static std::optional<Probe> Install(const std::wstring& probeDll);

    Probe(Probe&&) noexcept = default;
    Probe& operator=(Probe&&) noexcept = default;
    ~Probe();

    // The items of the menu shown by a popup menu window; nothing when its owner did not answer.
    std::optional<std::vector<MenuItem>> MenuItems(HWND menuWindow) const;
    // The tools of a tooltip control of another process (the shell keeps one tool per tray icon).
    std::optional<std::vector<TooltipTool>> TooltipTools(HWND tooltip) const;

private:
    struct DestroyWindowTraits {
        using Type = HWND;
        static Type Invalid() noexcept { return nullptr; }
        static void Close(Type h) noexcept { DestroyWindow(h); }
    };

    Probe() = default;
    std::optional<std::wstring> Ask(HWND window, LPARAM request) const;

    UniqueHmodule m_dll;
    UniqueHhook m_hook;
    UniqueHandle<DestroyWindowTraits> m_replyWindow;
};

}  // namespace e2e
