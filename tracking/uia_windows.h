#pragma once
// Windows whose programs report their text cursor only through UI Automation: no system caret
// and no caret object. Their caret is asked of UI Automation first, and asked again on the tick
// while such a window has the focus (such programs raise few of the window events that follow
// a caret).
#include <string_view>

// By the window's class: Windows Terminal's host window, the windows of Qt 5 and 6 programs
// ("Qt5QWindowIcon", "Qt5152QWindowIcon", "Qt6QWindowIcon", ...), XAML islands' input and
// content windows, WinUI 3's content windows and the core windows of Store applications.
bool ServesCaretOnlyThroughUia(std::wstring_view className);
