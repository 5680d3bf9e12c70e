#pragma once
// The registry state the program's scenarios set up and check (HKEY_CURRENT_USER only).
#include <windows.h>

#include <optional>
#include <string>

namespace e2e {

inline constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The text of a REG_SZ value; nothing when it is missing or of another type.
std::optional<std::wstring> ReadStringValue(const wchar_t* keyPath, const wchar_t* name);
// The number of a REG_DWORD value; nothing when it is missing or of another type.
std::optional<DWORD> ReadDwordValue(const wchar_t* keyPath, const wchar_t* name);
// Creates the key when needed; false when that fails.
bool SetStringValue(const wchar_t* keyPath, const wchar_t* name, const std::wstring& text);
// Removes the value; a missing value or key is no error.
void DeleteValue(const wchar_t* keyPath, const wchar_t* name);
// Creates the key when it is missing (a fresh Wine prefix lacks keys every Windows has).
bool EnsureKey(const wchar_t* keyPath);

}  // namespace e2e
