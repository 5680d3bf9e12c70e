// Prints what drawing costs, as medians over repeated runs: one full text icon rebuild for ten
// languages (what the settings dialog's preview does on every trackbar notification), one acronym
// icon, loading the flags of ten languages, and one paint of the indicator window. Not a test:
// nothing here passes or fails.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/acronym_icon.h"
#include "render/acronym_icon_maps.h"
#include "render/flag_icons.h"
#include "render/indicator_wnd.h"
#include "tests/support/host_path.h"

namespace {

double Now() {
    static const double frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return double(f.QuadPart);
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return double(t.QuadPart) / frequency;
}

void Report(const char* what, int runs, const std::function<void()>& work) {
    work();  // the first run pays for loading fonts and files into caches
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const double start = Now();
        work();
        ms.push_back((Now() - start) * 1000);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-52s median %8.3f ms  (min %.3f, max %.3f, %d runs)\n", what, ms[ms.size() / 2], ms.front(),
                ms.back(), runs);
}

}  // namespace

int main() {
    const LayoutNames ten{{0x0405, L"CSY"}, {0x0407, L"DEU"}, {0x0408, L"ELL"}, {0x0409, L"ENU"},
                          {0x040C, L"FRA"}, {0x0410, L"ITA"}, {0x0415, L"PLK"}, {0x0419, L"RUS"},
                          {0x0422, L"UKR"}, {0x0809, L"ENG"}};
    Report("CreateAcronymIcons, 10 languages (20 icons)", 51, [&] {
        IconMap small = DrawAcronymIcons(ten, false, 0, 0xFFFFFFFF);
        IconMap large = DrawAcronymIcons(ten, true, 0, 0xFFFFFFFF);
    });
    Report("CreateAcronymIcon, one 24 pixel icon", 201, [] { UniqueHicon icon = CreateAcronymIcon(L"EN", true, 0, 0xFFFFFFFF); });
    Report("CreateAcronymIcon, one 16 pixel icon", 201, [] { UniqueHicon icon = CreateAcronymIcon(L"EN", false, 0, 0xFFFFFFFF); });
    const std::wstring icons = testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\";
    Report("LoadFlagIcons, 10 languages (20 icons)", 51,
           [&] { FlagIcons flags = LoadFlagIconMaps(ten, icons, GetModuleHandleW(nullptr)); });

    CIndicatorWnd wnd;
    if (!wnd.Create(nullptr, RECT{0, 0, CIndicatorWnd::kSize, CIndicatorWnd::kSize}, L"", CIndicatorWnd::kStyle,
                    CIndicatorWnd::kExStyle)) {
        std::printf("PaintIcon: no window (is there an X display?)\n");
        return 0;
    }
    SetWindowPos(wnd.Hwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UniqueHicon icon = CreateAcronymIcon(L"EN", true, 0, 0xFFFFFFFF);
    Report("PaintIcon, 24 pixel icon, shown window", 201, [&] { wnd.PaintIcon(icon.get(), 100); });
    return 0;
}
