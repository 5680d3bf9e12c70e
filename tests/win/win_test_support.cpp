/*
 * Gives the Windows tests a registry key of their own and access to the test lane's environment. A
 * ScratchKey deletes its tree under HKEY_CURRENT_USER when it is created and again when it is
 * destroyed, so tests neither inherit nor leave values. In between it holds only the path: each
 * method opens the key afresh and so sees what the code under test has just written.
 */
#include "tests/win/win_test_support.h"

#include <stdexcept>

#include "framework/unique_handle.h"

namespace testing_support {

// The key is deleted here, not created; it comes into being with the first value set, so Exists()
// is false until then.
ScratchKey::ScratchKey(std::wstring path) : m_path(std::move(path)) {
    RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str());
}

ScratchKey::~ScratchKey() { RegDeleteTreeW(HKEY_CURRENT_USER, m_path.c_str()); }

bool ScratchKey::Exists() const {
    UniqueHkey key;
    return RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, key.put()) == ERROR_SUCCESS;
}

// Stores the bytes exactly as given, which lets tests write strings with no terminator or with a
// null inside. A failure throws, so a test cannot go on with incomplete preparation.
void ScratchKey::SetRaw(const std::wstring& name, DWORD type, const void* data, DWORD bytes) const {
    UniqueHkey key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                        key.put(), nullptr) != ERROR_SUCCESS ||
        RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), bytes) !=
            ERROR_SUCCESS)
        throw std::runtime_error("cannot set a test registry value");
}

void ScratchKey::SetString(const std::wstring& name, const std::wstring& text) const {
    // The size is in bytes and includes the terminator: "1" takes 4 bytes.
    SetRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

void ScratchKey::SetDword(const std::wstring& name, DWORD value) const {
    SetRaw(name, REG_DWORD, &value, sizeof value);
}

std::map<std::wstring, ScratchKey::Value> ScratchKey::Values() const {
    std::map<std::wstring, Value> values;
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return values;
    for (DWORD index = 0;; ++index) {
        wchar_t name[16384];
        // The call overwrites both sizes with the lengths it found, so they must be set to the
        // full buffer sizes again for every value.
        DWORD nameChars = 16384;
        static BYTE data[65536];
        DWORD bytes = sizeof data;
        DWORD type = 0;
        // Any error ends the list, not just the end of the values.
        if (RegEnumValueW(key.get(), index, name, &nameChars, nullptr, &type, data, &bytes) !=
            ERROR_SUCCESS)
            break;
        std::wstring text;
        // Other types keep their type but get an empty text. At most one closing null is removed,
        // so further nulls stay visible to a test.
        if (type == REG_SZ) {
            text.assign(reinterpret_cast<const wchar_t*>(data), bytes / sizeof(wchar_t));
            if (!text.empty() && text.back() == L'\0') text.pop_back();
        }
        values[std::wstring(name, nameChars)] = Value{type, text};
    }
    return values;
}

// Gives the name at one place in the enumeration order, or an empty string when the key or the
// index does not exist.
std::wstring ScratchKey::NameAt(DWORD index) const {
    UniqueHkey key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, m_path.c_str(), 0, KEY_READ, key.put()) != ERROR_SUCCESS)
        return {};
    wchar_t name[16384];
    DWORD nameChars = 16384;
    if (RegEnumValueW(key.get(), index, name, &nameChars, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
        return {};
    return std::wstring(name, nameChars);
}

std::optional<std::wstring> SmallDiskFolder() {
    wchar_t unixPath[MAX_PATH];
    DWORD length = GetEnvironmentVariableW(L"ORVANE_SMALL_DISK", unixPath, MAX_PATH);
    // Zero means unset or empty; MAX_PATH or more means the buffer was too small and holds no
    // usable path.
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    // Wine shows the whole Unix file system as drive Z:.
    std::wstring path = L"Z:" + std::wstring(unixPath, length);
    for (wchar_t& ch : path)
        if (ch == L'/') ch = L'\\';
    // The closing backslash lets callers append a file name directly: /mnt/small becomes
    // Z:\mnt\small\.
    return path + L"\\";
}

// Without a buffer the call returns the size needed including the terminator, so a variable that
// is set but empty still counts as present.
bool EnvironmentHas(const wchar_t* name) { return GetEnvironmentVariableW(name, nullptr, 0) != 0; }

}  // namespace testing_support
