#include "tracking/uia_windows.h"

namespace {

constexpr std::wstring_view kExactClasses[] = {
    L"CASCADIA_HOSTING_WINDOW_CLASS",
    L"Windows.UI.Input.InputSite.WindowClass",
    L"Windows.UI.Composition.DesktopWindowContentBridge",
    L"Microsoft.UI.Content.DesktopChildSiteBridge",
    L"Windows.UI.Core.CoreWindow",
};

}  // namespace

bool ServesCaretOnlyThroughUia(std::wstring_view className) {
    for (const std::wstring_view known : kExactClasses)
        if (className == known) return true;
    // Qt names its window classes "Qt" + version digits (none in older builds) + "QWindow" +
    // a kind: "Icon", "ToolSaveBits", "Popup", "Tool"...
    if (!className.starts_with(L"Qt")) return false;
    std::wstring_view rest = className.substr(2);
    while (!rest.empty() && rest.front() >= L'0' && rest.front() <= L'9') rest.remove_prefix(1);
    return rest.starts_with(L"QWindow");
}
