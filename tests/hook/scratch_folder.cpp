/*
 * Copies the named files from the running program's folder into a new folder under the temp path,
 * and tries to delete them all at destruction. The first failure ends the constructor without
 * setting m_ok; the names copied so far are kept, so the destructor deletes just those.
 */
#include "tests/hook/scratch_folder.h"

#include <windows.h>

namespace {

std::wstring FolderOfThisProgram() {
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring dir(path);
    dir.erase(dir.find_last_of(L'\\') + 1);
    return dir;
}

}  // namespace

ScratchFolder::ScratchFolder(std::initializer_list<const wchar_t*> names) {
    wchar_t temp[MAX_PATH] = {};
    if (!GetTempPathW(MAX_PATH, temp)) return;
    // Tells apart folders made by one process within the same tick.
    static unsigned serial = 0;
    m_path = std::wstring(temp) + L"orvane-hook-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
             std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++serial) + L"\\";
    if (!CreateDirectoryW(m_path.c_str(), nullptr)) return;
    const std::wstring source = FolderOfThisProgram();
    for (const wchar_t* name : names) {
        if (!CopyFileW((source + name).c_str(), File(name).c_str(), TRUE)) return;
        m_names.emplace_back(name);
    }
    m_ok = true;
}

ScratchFolder::~ScratchFolder() {
    // Best effort: a process that the global hook reached may still map a copy.
    for (const std::wstring& name : m_names) DeleteFileW(File(name.c_str()).c_str());
    if (!m_path.empty()) RemoveDirectoryW(m_path.c_str());
}
