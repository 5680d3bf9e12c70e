#pragma once
// The few file operations the text file classes and the INI back end need, over the native
// handle of the platform: Win32 handles on Windows, POSIX descriptors in native builds (tests and
// the fuzzer). Nothing here throws; failures leave the reason in LastError().
#include <cstdint>
#include <string>

namespace fileio {

#ifdef _WIN32
using Handle = void*;
inline Handle InvalidHandle() { return reinterpret_cast<Handle>(static_cast<intptr_t>(-1)); }
#else
using Handle = intptr_t;
inline Handle InvalidHandle() { return -1; }
#endif

// Existing file, read access; other processes may read it at the same time.
Handle OpenForReading(const std::wstring& path);
// New or truncated file, write access, shared with nobody while open.
Handle CreateForWriting(const std::wstring& path);

bool Read(Handle h, void* buffer, uint32_t size, uint32_t* bytesRead);
bool Write(Handle h, const void* data, uint32_t size);
bool SeekToStart(Handle h);
bool SyncToDisk(Handle h);
void Close(Handle h);

// Puts `source` in the place of `target` in one step (target replaced, never deleted first).
bool MoveOver(const std::wstring& source, const std::wstring& target);
bool Remove(const std::wstring& path);
// True when the path names a file that may not be written (read-only attribute or rights).
bool IsReadOnly(const std::wstring& path);

// The system error code of the last failed call on this thread.
uint32_t LastError();

}  // namespace fileio
