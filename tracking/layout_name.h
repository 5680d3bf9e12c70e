#pragma once
// Layout names ("00000409") and layout values: the name's hexadecimal number is the value, and
// its low 16 bits are the language.
#include <cstdint>
#include <string_view>

// The unsigned hexadecimal number at the start of `name` after leading white space, up to the
// first character that is not a hexadecimal digit; 0 when there is none.
uintptr_t ParseLayoutName(std::wstring_view name);

// Whether a window class name is exactly the console window's class (case matters, and a longer
// name that begins with it is another class).
bool IsConsoleWindowClass(std::wstring_view className);
