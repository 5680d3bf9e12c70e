#pragma once
// The languages the user has keyboard layouts for, each with its abbreviated language name: the
// table every icon map and lookup of the indicator is keyed by.
#include <windows.h>

#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

// A layout's language identifier, the low 16 bits of its layout value (HKL, console layout or
// bare language id); 0 stands for no layout.
using LayoutKey = UINT;
inline LayoutKey LayoutKeyOf(UINT_PTR layoutValue) { return static_cast<LayoutKey>(layoutValue & 0xFFFF); }

// Language identifier to abbreviated language name, in ascending key order.
using LayoutNames = std::map<LayoutKey, std::wstring>;

// The locale's abbreviated language name ("ENU", "RUS", ...) exactly as the system gives it;
// empty when the system has none for `key`.
std::wstring AbbrevLanguageName(LayoutKey key);

// One entry per language of `layouts`; of two layouts of one language the first wins.
LayoutNames BuildLayoutTable(std::span<const HKL> layouts,
                             const std::function<std::wstring(LayoutKey)>& nameOf = AbbrevLanguageName);

// The layouts currently loaded for the user, in the system's order.
std::vector<HKL> LoadedLayouts();
// The table of the layouts currently loaded for the user.
LayoutNames LoadedLayoutTable();

// What the text icons show: the first two characters of the name, or all of a shorter one.
inline std::wstring AcronymOf(const std::wstring& abbrevName) { return abbrevName.substr(0, 2); }
