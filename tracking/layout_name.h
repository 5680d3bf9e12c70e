#pragma once
// Layout names ("00000409") and layout values: the name's hexadecimal number is the value, and
// its low 16 bits are the language.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The unsigned hexadecimal number at the start of `name` after leading white space, up to the
// first character that is not a hexadecimal digit; 0 when there is none.
uintptr_t ParseLayoutName(std::wstring_view name);

// The layout name of a layout id (the low 32 bits of a layout handle) where the id itself tells
// it: its layout word names the layout ("00000409" for 0x04090409 and for 0x04090809), an input
// method's id is its own name ("E0010411"), a bare language id names its language's layout.
// Nothing for a layout word 0xFnnn: only the registry maps the number nnn to a name.
std::optional<std::wstring> LayoutNameOfId(uint32_t id);

// Whether a window class name is exactly the console window's class (case matters, and a longer
// name that begins with it is another class).
bool IsConsoleWindowClass(std::wstring_view className);
