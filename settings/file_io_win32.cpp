/*
 * Thin wrappers over the Win32 file calls that turn each outcome into a handle or a bool. They
 * store no error code of their own: LastError reads the thread's, so it must be asked before
 * another system call changes it.
 */
#include "settings/file_io.h"

#include <windows.h>

#include "framework/unique_handle.h"

namespace fileio {

Handle OpenForReading(const std::wstring& path) {
    // A failed open returns INVALID_HANDLE_VALUE, the same value as InvalidHandle().
    return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

Handle CreateForWriting(const std::wstring& path) {
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

bool Read(Handle h, void* buffer, uint32_t size, uint32_t* bytesRead) {
    DWORD got = 0;
    BOOL ok = ReadFile(h, buffer, size, &got, nullptr);
    *bytesRead = got;
    // At the end of the file ReadFile succeeds with 0 bytes, so the result is true and *bytesRead
    // is 0.
    return ok != FALSE;
}

bool Write(Handle h, const void* data, uint32_t size) {
    DWORD written = 0;
    return WriteFile(h, data, size, &written, nullptr) != FALSE;
}

bool SeekToStart(Handle h) {
    // Seeking to 0 returns 0 on success, so the error value cannot be mistaken for a position.
    return SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER;
}

bool SyncToDisk(Handle h) { return FlushFileBuffers(h) != FALSE; }

void Close(Handle h) { CloseHandle(h); }

bool MoveOver(const std::wstring& source, const std::wstring& target) {
    // Copying is not allowed by these flags, so a move to another volume fails instead of turning
    // into a copy that could stop half-way.
    return MoveFileExW(source.c_str(), target.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Remove(const std::wstring& path) { return DeleteFileW(path.c_str()) != FALSE; }

bool IsReadOnly(const std::wstring& path) {
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return true;
    // A file someone else holds open without sharing, or one we have no right to write, cannot
    // be replaced either. A missing file is not read-only: the save recreates it.
    UniqueFile probe(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    // A missing folder gives a different code, ERROR_PATH_NOT_FOUND, and so counts as read-only.
    return !probe && GetLastError() != ERROR_FILE_NOT_FOUND;
}

uint32_t LastError() { return GetLastError(); }

}  // namespace fileio
