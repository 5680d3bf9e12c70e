/*
 * Reads the process's full image path and cuts it to the file name.
 */
#include "tracking/process_name.h"

#include <iterator>

#include "framework/unique_handle.h"
#include "tracking/program_list.h"

std::wstring ProcessFileName(DWORD processId) {
    UniqueKernelHandle process{OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId)};
    if (!process) return {};
    wchar_t path[MAX_PATH * 2] = {};
    DWORD length = static_cast<DWORD>(std::size(path));
    // Success sets length to the characters written without the terminating null, which bounds the
    // view below.
    if (!QueryFullProcessImageNameW(process.get(), 0, path, &length)) return {};
    return std::wstring(ProgramFileName(std::wstring_view(path, length)));
}
