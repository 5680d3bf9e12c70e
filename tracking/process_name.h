#pragma once
// The executable file name of a running process ("mstsc.exe").
#include <windows.h>

#include <string>

// Empty when the process is gone or the system does not tell (asked with the least access
// right that reads it, which a process of another user or of higher integrity still grants).
std::wstring ProcessFileName(DWORD processId);
