/*
 * Builds a readable name for each keyboard layout id from the locale data and the registry's list
 * of layouts. The work takes two passes: the first names the layouts and counts equal names, the
 * second adds ids, because a clash is known only once the last name is built.
 */
#include "ui/layout_display_name.h"

#include <optional>

#include "framework/unique_handle.h"
#include "tracking/layout_name.h"

namespace {

constexpr wchar_t kLayoutsKey[] = L"SYSTEM\\CurrentControlSet\\Control\\Keyboard Layouts";

std::optional<std::wstring> ReadString(HKEY key, const wchar_t* subkey, const wchar_t* value) {
    wchar_t text[256] = {};
    // One character is held back, so the zeroed buffer stays terminated. A value that is missing
    // or too long gives nullopt.
    DWORD bytes = sizeof(text) - sizeof(wchar_t);
    if (RegGetValueW(key, subkey, value, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS) return std::nullopt;
    return std::wstring(text);
}

// The name of the layout whose "Layout Id" is `number` (the nnn of an id's 0xFnnn word).
std::optional<std::wstring> LayoutNameOfNumber(HKEY layouts, uint32_t number) {
    wchar_t wanted[8];
    wsprintfW(wanted, L"%04X", number);
    wchar_t name[64];
    for (DWORD index = 0;; ++index) {
        // The call overwrites this with the length of the name it found, so it is set again for
        // each key.
        DWORD chars = ARRAYSIZE(name);
        if (RegEnumKeyExW(layouts, index, name, &chars, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            return std::nullopt;
        const std::optional<std::wstring> id = ReadString(layouts, name, L"Layout Id");
        if (id && CompareStringOrdinal(id->c_str(), -1, wanted, -1, TRUE) == CSTR_EQUAL) return name;
    }
}

std::wstring LanguageName(LayoutId id) {
    wchar_t name[128] = {};
    if (!GetLocaleInfoW(MAKELCID(id & 0xFFFF, SORT_DEFAULT), LOCALE_SLANGUAGE, name, ARRAYSIZE(name)))
        return {};
    name[ARRAYSIZE(name) - 1] = L'\0';
    return name;
}

std::wstring DisplayName(HKEY layouts, LayoutId id) {
    std::wstring language = LanguageName(id);
    std::optional<std::wstring> layoutName = LayoutNameOfId(id);
    // For 0xF0020409 the high word is 0xF002, the mask leaves 0x002, and the search is for "0002".
    if (!layoutName && layouts) layoutName = LayoutNameOfNumber(layouts, (id >> 16) & 0x0FFF);
    std::optional<std::wstring> text;
    if (layoutName && layouts) text = ReadString(layouts, layoutName->c_str(), L"Layout Text");
    if (!text || text->empty()) return language;
    return language.empty() ? *text : language + L": " + *text;
}

}  // namespace

std::map<LayoutId, std::wstring> LayoutDisplayNames(std::span<const LayoutId> layouts) {
    UniqueHkey key;
    // With a null key DisplayName skips its registry lookups, which leaves the language alone.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kLayoutsKey, 0, KEY_READ, key.put()) != ERROR_SUCCESS) key.reset();
    std::map<LayoutId, std::wstring> names;
    std::map<std::wstring, int> uses;
    for (LayoutId id : layouts) ++uses[names[id] = DisplayName(key.get(), id)];
    for (auto& [id, name] : names) {
        // The counts are keyed by the names of the first pass, and an entry is looked up before
        // its own name changes. An empty name becomes the bare id, such as 04090409.
        if (uses[name] < 2 && !name.empty()) continue;
        wchar_t hex[16];
        wsprintfW(hex, L"%08X", id);
        name = name.empty() ? hex : name + L" (" + hex + L")";
    }
    return names;
}
