// The registry back end of the settings store: one REG_SZ value per setting.
#include "framework/unique_handle.h"
#include "settings/settings_store.h"

namespace {
constexpr DWORD kMaxNameChars = 255;    // 254 characters and the terminator
constexpr DWORD kMaxDataBytes = 2000;   // 1000 characters
}  // namespace

void CSettingsStore::LoadFromRegistry() {
    UniqueHkey key;
    if (RegOpenKeyExW(m_hRootKey, m_strKeyPath.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return;  // created by the first Save
    DWORD valueCount = 0;
    if (RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         &valueCount, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return;
    for (DWORD index = 0; index < valueCount; ++index) {
        wchar_t name[kMaxNameChars];
        DWORD nameChars = kMaxNameChars;
        BYTE data[kMaxDataBytes];
        DWORD dataBytes = kMaxDataBytes;
        DWORD type = 0;
        // A value that does not fit (or vanished meanwhile) ends the loading: the values after
        // it take their defaults.
        if (RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, data, &dataBytes) !=
            ERROR_SUCCESS)
            break;
        if (type != REG_SZ) continue;
        const auto* text = reinterpret_cast<const wchar_t*>(data);
        size_t units = dataBytes / sizeof(wchar_t);
        size_t length = 0;
        while (length < units && text[length] != L'\0') ++length;
        m_mapValues.try_emplace(std::wstring(name, nameChars), std::wstring(text, length));
    }
}

void CSettingsStore::SaveToRegistry() {
    UniqueHkey key;
    if (RegOpenKeyExW(m_hRootKey, m_strKeyPath.c_str(), 0, KEY_SET_VALUE, key.put()) !=
            ERROR_SUCCESS &&
        RegCreateKeyExW(m_hRootKey, m_strKeyPath.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_SET_VALUE, nullptr, key.put(), nullptr) != ERROR_SUCCESS)
        return;
    for (const auto& [name, text] : m_mapValues) {
        // Each write stands alone: one that fails does not stop the others.
        RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                       static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    for (const std::wstring& name : m_setRemoved) RegDeleteValueW(key.get(), name.c_str());
}
