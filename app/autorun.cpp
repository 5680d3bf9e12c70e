#include "app/autorun.h"

#include <string>

#include "framework/unique_handle.h"

void RegisterAutorun(BOOL bOn) {
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_SET_VALUE, key.put()) != ERROR_SUCCESS)
        return;
    if (bOn) {
        // A path longer than the buffer comes back cut; that is what gets written.
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        // Quoted, because the shell splits an unquoted command line at the first space.
        const std::wstring data = L"\"" + std::wstring(path) + L"\"";
        RegSetValueExW(key.get(), kRunValueName, 0, REG_SZ,
                       reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    } else {
        RegDeleteValueW(key.get(), kRunValueName);
    }
}

BOOL IsAutorunRegistered() {
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, KEY_QUERY_VALUE, key.put()) != ERROR_SUCCESS)
        return FALSE;
    return RegQueryValueExW(key.get(), kRunValueName, nullptr, nullptr, nullptr, nullptr) ==
           ERROR_SUCCESS;
}
