// Prints what drawing costs, as medians over repeated runs: one full text icon rebuild for ten
// languages (what the settings dialog's preview does on every trackbar notification), drawn with
// one font per icon as it once was and with one font for the whole set, at the sides of 96, 144
// and 192 DPI; one acronym icon; loading the flags of ten languages at the sides a file holds and
// at one it must be shrunk to; one paint of the indicator window; and one placement next to a
// caret, with and without the DPI and work-area look-ups; the text icons of ten layouts with four
// looks of their own beside the same with the common look; the pictures of the six input method
// modes at each side beside the six acronyms of the same run, in text view and as badges on a
// flag beside the Caps Lock twins of the same flag. Not a test: nothing here passes or
// fails.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "render/layout_table.h"

#include "render/acronym_icon.h"
#include "render/acronym_icon_maps.h"
#include "render/text_looks.h"
#include "framework/dpi.h"
#include "render/flag_icon_sides.h"
#include "render/flag_icons.h"
#include "render/caps_lock_icons.h"
#include "render/input_mode_icons.h"
#include "render/indicator_wnd.h"
#include "tests/support/host_path.h"
#include "tracking/indicator_position.h"
#include "geometry/indicator_side.h"
#include "tracking/place_indicator.h"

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
    // One font per icon, as every icon was drawn before the painter shared one.
    const auto onePerIcon = [&](int size) {
        IconMap icons;
        for (const auto& [key, name] : ten)
            icons.emplace(key, MapIcon::Owned(CreateAcronymIcon(AcronymOf(name), size, 0, 0xFFFFFFFF).release()));
        return icons;
    };
    Report("CreateAcronymIcons, 10 languages, 16+24, one font per icon", 51, [&] {
        IconMap small = onePerIcon(16);
        IconMap large = onePerIcon(24);
    });
    Report("CreateAcronymIcons, 10 languages, 16+24, one font per set", 51, [&] {
        IconMap small = DrawAcronymIcons(ten, false, 0, 0xFFFFFFFF);
        IconMap large = DrawAcronymIcons(ten, true, 0, 0xFFFFFFFF);
    });
    for (int side : {16, 24, 36, 48}) {
        const std::string size = std::to_string(side) + " px";
        Report(("10 text icons at " + size + ", one font per icon").c_str(), 51, [&] { IconMap icons = onePerIcon(side); });
        Report(("10 text icons at " + size + ", one font per set").c_str(), 51,
               [&] { IconMap icons = DrawAcronymIcons(ten, side, 0, 0xFFFFFFFF); });
    }
    // The layouts' own looks: ten layouts (two of them a second layout of a language), four with a
    // label and colours of their own, beside the same ten with the common look.
    {
        std::vector<LayoutId> layouts;
        for (const auto& [key, name] : ten) layouts.push_back(key << 16 | key);
        layouts[0] = 0xF0020409;
        layouts[1] = 0xF0010419;
        const LayoutLooks own{{0xF0020409, {L"DV", 0x000000FF, std::nullopt}},
                              {0xF0010419, {L"\u0419\u0426", std::nullopt, 0xFF00C000}},
                              {0x04090409, {L"US2", 0x00FF0000, 0xFFFFFFE0}},
                              {0x04220422, {L"UA", std::nullopt, std::nullopt}}};
        for (const auto& [what, looks] : {std::pair{"common look", LayoutLooks{}}, std::pair{"4 own looks", own}})
            Report((std::string("10 layouts' text icons, 16+24, ") + what).c_str(), 51, [&] {
                const TextLooks table = BuildTextLooks(layouts, ten, looks, 0, 0xFFFFFFFF);
                IconMap small = DrawTextIcons(table, 16);
                IconMap large = DrawTextIcons(table, 24);
            });
    }
    Report("CreateAcronymIcon, one 24 pixel icon", 201, [] { UniqueHicon icon = CreateAcronymIcon(L"EN", true, 0, 0xFFFFFFFF); });
    Report("CreateAcronymIcon, one 16 pixel icon", 201, [] { UniqueHicon icon = CreateAcronymIcon(L"EN", false, 0, 0xFFFFFFFF); });
    const std::wstring icons = testing_support::HostPath(ORVANE_ICONS_DIR) + L"\\";
    Report("LoadFlagIcons, 10 languages (16 + 24 px)", 51,
           [&] { FlagIcons flags = LoadFlagIconMaps(ten, icons, GetModuleHandleW(nullptr)); });
    Report("Flags of 10 languages at 36 px (held by the files)", 51,
           [&] { IconMap flags = LoadFlagIconsAtSide(ten, icons, 36, GetModuleHandleW(nullptr)); });
    Report("Flags of 10 languages at 28 px (shrunk from 30)", 51,
           [&] { IconMap flags = LoadFlagIconsAtSide(ten, icons, 28, GetModuleHandleW(nullptr)); });

    // The modes: the face is chosen once (the first run), then each run draws the six pictures of
    // a side with fresh caches, as after a colour change.
    const InputMode modes[] = {InputMode::Latin,   InputMode::Hiragana, InputMode::Katakana,
                               InputMode::Chinese, InputMode::English,  InputMode::Hangul};
    const LayoutNames six{{0x0409, L"ENU"}, {0x0411, L"JPN"}, {0x0804, L"CHS"},
                          {0x0404, L"CHT"}, {0x0412, L"KOR"}, {0x0419, L"RUS"}};
    {
        const double start = Now();
        CInputModeIcons probe;
        for (InputMode mode : modes) probe.Face(mode, 0x0411);
        std::printf("%-52s %8.3f ms  (once per start)\n", "Choosing the faces of the mode characters", (Now() - start) * 1000);
    }
    for (int side : {16, 24, 36, 48}) {
        const std::string size = std::to_string(side) + " px";
        CInputModeIcons faces;
        for (InputMode mode : modes) faces.Face(mode, 0x0411);
        // The faces found, answered at once: the runs time the drawing alone.
        std::vector<std::wstring> found;
        for (InputMode mode : modes)
            if (faces.Face(mode, 0x0411)) found.push_back(*faces.Face(mode, 0x0411));
        const MarkFontLookup known{[&] { return found; }, nullptr, [](const std::wstring&, char16_t) { return true; }};
        Report(("6 mode text pictures at " + size + ", one font per face").c_str(), 51, [&] {
            CInputModeIcons pictures(known);
            for (InputMode mode : modes) pictures.Text(mode, 0x0411, side, 0, 0xFFFFFFFF);
        });
        Report(("6 acronym text pictures at " + size + " (reference)").c_str(), 51,
               [&] { IconMap acronyms = DrawAcronymIcons(six, side, 0, 0xFFFFFFFF); });
        const IconMap flags = LoadFlagIconsAtSide(six, icons, side, GetModuleHandleW(nullptr));
        const HICON flag = FindIcon(flags, 0x0411);
        Report(("6 mode badges on a flag at " + size + ", one font per face").c_str(), 51, [&] {
            CInputModeIcons badges(known);
            for (InputMode mode : modes) badges.FlagTwin(flag, mode, 0x0411);
        });
        Report(("6 Caps Lock twins of a flag at " + size + " (reference)").c_str(), 51, [&] {
            for (int i = 0; i < 6; ++i) UniqueHicon twin = CreateCapsLockMarkedIcon(flag, 0);
        });
    }

    CIndicatorWnd wnd;
    if (!wnd.Create(nullptr, RECT{0, 0, CIndicatorWnd::kSize, CIndicatorWnd::kSize}, L"", CIndicatorWnd::kStyle,
                    CIndicatorWnd::kExStyle)) {
        std::printf("PaintIcon: no window (is there an X display?)\n");
        return 0;
    }
    SetWindowPos(wnd.Hwnd(), nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    UniqueHicon icon = CreateAcronymIcon(L"EN", true, 0, 0xFFFFFFFF);
    Report("PaintIcon, 24 pixel icon, shown window", 201, [&] { wnd.PaintIcon(icon.get(), 100); });

    // Placement as the caret moves within one monitor: the window move alone, as before, and
    // with the look-ups of the monitor's DPI and work area that keep the indicator on it.
    RECT caret{300, 300, 301, 316};
    int step = 0;
    const auto nextCaret = [&] {
        step = (step + 1) % 64;
        caret = {300 + step, 300, 301 + step, 316};
    };
    Report("Placement: the window move alone", 201, [&] {
        nextCaret();
        const ScreenPoint at = IndicatorPosition(ScreenRect{caret.left, caret.top, caret.right, caret.bottom}, 2, false);
        SetWindowPos(wnd.Hwnd(), nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    });
    Report("Placement: DPI, work area and the window move", 201, [&] {
        nextCaret();
        PlaceIndicator(wnd.Hwnd(), caret, 2, ScaledIndicatorSide(false, DpiAtRect(caret)));
    });
    return 0;
}
