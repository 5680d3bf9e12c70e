#pragma once
// The programs of the windows open now, for the user to pick from: the executable names of the
// processes with a visible top-level window that has a title.
#include <windows.h>

#include <vector>
#include <string>

// Each name once (without regard to case), sorted; the process `ownProcessId` left out.
std::vector<std::wstring> OpenProgramNames(DWORD ownProcessId);
