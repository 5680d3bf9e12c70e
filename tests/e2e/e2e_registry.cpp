/*
 * Reads, writes and removes single values under HKEY_CURRENT_USER. Each call takes a key path and
 * leaves no key open afterwards.
 */
#include "tests/e2e/e2e_registry.h"

#include "framework/unique_handle.h"

namespace e2e {

std::optional<std::wstring> ReadStringValue(const wchar_t* keyPath, const wchar_t* name) {
    wchar_t text[2048];
    DWORD bytes = sizeof text;
    // RegGetValueW ensures the terminating null that the return below relies on. A text that does
    // not fit in 2048 characters with its null gives nothing, not a cut-off string.
    if (RegGetValueW(HKEY_CURRENT_USER, keyPath, name, RRF_RT_REG_SZ, nullptr, text, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

std::optional<DWORD> ReadDwordValue(const wchar_t* keyPath, const wchar_t* name) {
    DWORD value = 0;
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, keyPath, name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) !=
        ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

bool SetStringValue(const wchar_t* keyPath, const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and includes the null: "abc" is stored as 8 bytes.
    return RegSetKeyValueW(HKEY_CURRENT_USER, keyPath, name, REG_SZ, text.c_str(),
                           static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

void DeleteValue(const wchar_t* keyPath, const wchar_t* name) {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, keyPath, name);
}

bool EnsureKey(const wchar_t* keyPath) {
    UniqueHkey key;
    return RegCreateKeyExW(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_READ, nullptr, key.put(),
                           nullptr) == ERROR_SUCCESS;
}

}  // namespace e2e
