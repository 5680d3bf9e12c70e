// Native builds (tests, fuzzer): the same operations over POSIX descriptors.
#include "settings/file_io.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileio {
namespace {

// Kept apart from errno, which a later call such as the removal of a temporary file may overwrite.
// A call that succeeds leaves the earlier code in place.
thread_local uint32_t t_lastError = 0;

// Encodes characters up to U+FFFF as UTF-8 in one to three bytes: U+00E9 becomes C3 A9.
std::string NarrowPath(const std::wstring& path) {
    std::string out;
    for (wchar_t ch : path) {
        auto c = static_cast<uint32_t>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | ((c >> 12) & 0x0F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Must run directly after the failed call, while errno is still its own. The false it returns lets
// callers write "succeeded || Fail()".
bool Fail() {
    t_lastError = static_cast<uint32_t>(errno);
    return false;
}

}  // namespace

Handle OpenForReading(const std::wstring& path) {
    int fd = ::open(NarrowPath(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail();
    return fd;
}

Handle CreateForWriting(const std::wstring& path) {
    int fd = ::open(NarrowPath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) Fail();
    return fd;
}

bool Read(Handle h, void* buffer, uint32_t size, uint32_t* bytesRead) {
    ssize_t got = ::read(static_cast<int>(h), buffer, size);
    *bytesRead = got > 0 ? static_cast<uint32_t>(got) : 0;
    // The end of the file is a success with *bytesRead at 0; only a negative count is an error.
    return got >= 0 || Fail();
}

bool Write(Handle h, const void* data, uint32_t size) {
    auto p = static_cast<const char*>(data);
    // One write may take fewer bytes than asked: if 4 of 10 are taken, the next pass offers the
    // remaining 6.
    while (size > 0) {
        ssize_t n = ::write(static_cast<int>(h), p, size);
        if (n < 0) return Fail();
        p += n;
        size -= static_cast<uint32_t>(n);
    }
    return true;
}

bool SeekToStart(Handle h) { return ::lseek(static_cast<int>(h), 0, SEEK_SET) == 0 || Fail(); }

bool SyncToDisk(Handle h) { return ::fsync(static_cast<int>(h)) == 0 || Fail(); }

void Close(Handle h) { ::close(static_cast<int>(h)); }

bool MoveOver(const std::wstring& source, const std::wstring& target) {
    // rename replaces an existing target atomically, but only within one file system.
    return ::rename(NarrowPath(source).c_str(), NarrowPath(target).c_str()) == 0 || Fail();
}

bool Remove(const std::wstring& path) {
    return ::unlink(NarrowPath(path).c_str()) == 0 || Fail();
}

bool IsReadOnly(const std::wstring& path) {
    std::string narrow = NarrowPath(path);
    struct stat st {};
    // A missing file counts as writable; when stat fails for another reason, the answer is
    // read-only.
    if (::stat(narrow.c_str(), &st) != 0) return errno != ENOENT;
    // The mode bit is tested separately because access grants root write access even to a file
    // without it.
    return (st.st_mode & S_IWUSR) == 0 || ::access(narrow.c_str(), W_OK) != 0;
}

uint32_t LastError() { return t_lastError; }

}  // namespace fileio
