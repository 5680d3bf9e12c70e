/*
 * Lists the interface languages, which are those the settings dialog exists in, and fetches
 * resources in one of them. A wanted language is matched exactly, then by primary language, then
 * replaced by the fallback. Lookups repeat these steps for each resource, so one missing in the
 * chosen language can still be found in another. Strings take the same path, a block at a time.
 */
#include "app/ui_languages.h"

#include "app/string_block.h"
#include "res/resource.h"

namespace {

BOOL CALLBACK AddLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD langId, LONG_PTR param) {
    auto& languages = *reinterpret_cast<std::map<WORD, std::wstring>*>(param);
    wchar_t name[128] = {};
    GetLocaleInfoW(MAKELCID(langId, SORT_DEFAULT), LOCALE_SNATIVELANGNAME, name, 128);
    // Native names such as "русский" come in lower case; the list shows them as titles.
    CharUpperBuffW(name, 1);
    // A failed name lookup leaves the name empty, yet the language is still listed.
    languages.emplace(langId, name);
    return TRUE;
}

struct SameLanguageSearch {
    WORD primary;
    WORD found;
};

// Returning FALSE ends the enumeration at the first match. EnumResourceLanguagesW then returns
// FALSE as well, so the caller goes by `found` instead.
BOOL CALLBACK FindSameLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD langId, LONG_PTR param) {
    auto& search = *reinterpret_cast<SameLanguageSearch*>(param);
    if (PRIMARYLANGID(langId) != search.primary) return TRUE;
    search.found = langId;
    return FALSE;
}

// A resource's language with the same primary language as `langId` (resources come in one
// regional form per language), or 0 when it has none.
WORD SameLanguageOf(HMODULE hModule, LPCWSTR type, WORD id, WORD langId) {
    SameLanguageSearch search{PRIMARYLANGID(langId), 0};
    EnumResourceLanguagesW(hModule, type, MAKEINTRESOURCEW(id), FindSameLanguage,
                           reinterpret_cast<LONG_PTR>(&search));
    return search.found;
}

}  // namespace

std::map<WORD, std::wstring> BuildUILanguages(HMODULE hModule) {
    std::map<WORD, std::wstring> languages;
    if (!EnumResourceLanguagesW(hModule, RT_DIALOG, MAKEINTRESOURCEW(IDD_SETTINGS), AddLanguage,
                                reinterpret_cast<LONG_PTR>(&languages))) {
        // Before the main dialog exists: the box has no owner.
        MessageBoxW(nullptr, L"Error::EnumResourceLanguages", L"", MB_OK);
    }
    return languages;
}

WORD ResolveUILanguage(const std::map<WORD, std::wstring>& languages, WORD wanted) {
    if (languages.contains(wanted)) return wanted;
    // A wanted 0x0C07 finds 0x0407, as both have primary language 0x07. The map is ordered, so the
    // lowest matching id wins.
    for (const auto& [langId, name] : languages)
        if (PRIMARYLANGID(langId) == PRIMARYLANGID(wanted)) return langId;
    return kFallbackLanguage;
}

ResourceData FindLangResource(HMODULE hModule, WORD langId, LPCWSTR type, WORD id) {
    HRSRC found = FindResourceExW(hModule, type, MAKEINTRESOURCEW(id), langId);
    if (!found) {
        if (const WORD sameLanguage = SameLanguageOf(hModule, type, id, langId))
            found = FindResourceExW(hModule, type, MAKEINTRESOURCEW(id), sameLanguage);
    }
    if (!found) found = FindResourceExW(hModule, type, MAKEINTRESOURCEW(id), kFallbackLanguage);
    if (!found) return {};
    HGLOBAL loaded = LoadResource(hModule, found);
    if (!loaded) return {};
    // The data belongs to the module: it is not freed and stays valid while the module is loaded.
    return {LockResource(loaded), SizeofResource(hModule, found)};
}

const void* LoadLangResource(HMODULE hModule, WORD langId, LPCWSTR type, WORD id) {
    return FindLangResource(hModule, langId, type, id).data;
}

std::wstring LoadLangString(HMODULE hModule, WORD langId, UINT id) {
    // String 40 is in block 40 / 16 + 1 = 3, as entry 40 % 16 = 8.
    const ResourceData block =
        FindLangResource(hModule, langId, RT_STRING, static_cast<WORD>(StringBlockNumber(id)));
    if (!block.data) return {};
    return StringFromBlock(static_cast<const wchar_t*>(block.data), block.size / sizeof(wchar_t),
                           id % kStringsPerBlock);
}
