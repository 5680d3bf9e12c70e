#pragma once
// The interface languages are the languages of the program's own resources; every dialog, menu
// and string is looked up in the chosen one, falling back to English.
#include <windows.h>

#include <map>
#include <string>

// Language 9: English without a sublanguage; the fallback of every lookup.
inline constexpr WORD kFallbackLanguage = 9;

// Every language the settings dialog template exists in, with the name the system gives that
// language in itself, first letter raised. Shows "Error::EnumResourceLanguages" and returns an
// empty map when the resources cannot be enumerated.
std::map<WORD, std::wstring> BuildUILanguages(HMODULE hModule);

struct ResourceData {
    const void* data = nullptr;
    DWORD size = 0;
};

// The resource in `langId`, else in English; empty when neither exists. Resource data lives as
// long as the module and is never freed.
ResourceData FindLangResource(HMODULE hModule, WORD langId, LPCWSTR type, WORD id);
const void* LoadLangResource(HMODULE hModule, WORD langId, LPCWSTR type, WORD id);

// The string's text; empty when its block exists in neither language.
std::wstring LoadLangString(HMODULE hModule, WORD langId, UINT id);
