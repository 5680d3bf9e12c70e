#pragma once
// The interface languages are the languages of the program's own resources; every dialog, menu
// and string is looked up in the chosen one, then in another region's form of the same language,
// falling back to English.
#include <windows.h>

#include <map>
#include <string>

// Language 9: English without a sublanguage; the fallback of every lookup.
inline constexpr WORD kFallbackLanguage = 9;

// Every language the settings dialog template exists in, with the name the system gives that
// language in itself, first letter raised. Shows "Error::EnumResourceLanguages" and returns an
// empty map when the resources cannot be enumerated.
std::map<WORD, std::wstring> BuildUILanguages(HMODULE hModule);

// The interface language that serves a wanted language identifier: that language when the
// program speaks it, else the program's language with the same primary language (German
// (Austria) gets German, Portuguese (Portugal) gets Portuguese (Brazil)), else English.
WORD ResolveUILanguage(const std::map<WORD, std::wstring>& languages, WORD wanted);

struct ResourceData {
    const void* data = nullptr;
    DWORD size = 0;
};

// The resource in `langId`, else in a language with the same primary language, else in English;
// empty when none exists. Resource data lives as
// long as the module and is never freed.
ResourceData FindLangResource(HMODULE hModule, WORD langId, LPCWSTR type, WORD id);
const void* LoadLangResource(HMODULE hModule, WORD langId, LPCWSTR type, WORD id);

// The string's text; empty when its block exists in none of those languages.
std::wstring LoadLangString(HMODULE hModule, WORD langId, UINT id);
