#pragma once
// Starting with Windows: the value "Orvane" in the current user's Run key, holding the quoted path
// of the running program. The value itself is the only record of the choice.
#include <windows.h>

inline constexpr wchar_t kRunKeyPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kRunValueName[] = L"Orvane";

// TRUE writes the value, FALSE deletes it. Failures are silent: the next call tries again.
void RegisterAutorun(BOOL bOn);
// TRUE when the value exists, whatever it holds.
BOOL IsAutorunRegistered();
