#pragma once
// What the per-user installer leaves on the machine, seen the way Windows sees it: the program
// folder, the Start menu shortcut, and the processes an uninstaller starts.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/unique_handle.h"

namespace dist {

// %LOCALAPPDATA%\Programs\Orvane, where the installer puts the program for the current user.
std::wstring UserProgramFolder();
// The current user's Start menu shortcut, ...\Start Menu\Programs\Orvane.lnk.
std::wstring StartMenuShortcut();

// The path a shortcut starts; nothing when it cannot be read.
std::optional<std::wstring> ShortcutTarget(const std::wstring& shortcut);

// Every file below `folder`, as paths relative to it with forward slashes, sorted.
std::vector<std::string> FilesBelow(const std::wstring& folder);
// Removes `folder` with everything in it; a missing folder is no error.
void DeleteTree(const std::wstring& folder);
bool Exists(const std::wstring& path);

// A process started by `parentId` from a program in `imageFolder`, opened for waiting; empty
// while there is none. Wine hands out process ids again soon, so the parent id alone may name an
// older process's parent too. (An NSIS uninstaller copies itself to the temporary folder, starts
// the copy and ends: the copy does the work.)
UniqueKernelHandle ChildOf(DWORD parentId, const std::wstring& imageFolder);

}  // namespace dist
