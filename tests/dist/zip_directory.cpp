/*
 * Lists the entry names of a zip by loading the whole file, searching backwards for the end record
 * and walking the central directory it points to. Nothing is unpacked. A bad signature or an entry
 * that runs past the end gives up the whole list, not just the rest.
 */
#include "tests/dist/zip_directory.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace dist {
namespace {

constexpr std::uint32_t kEndOfDirectory = 0x06054b50;
constexpr std::uint32_t kDirectoryEntry = 0x02014b50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kEntrySize = 46;

std::uint32_t Read16(const std::string& data, std::size_t at) {
    // Little-endian; without the casts a byte of 0x80 or more could be sign-extended and spoil the
    // upper bits.
    return static_cast<unsigned char>(data[at]) | static_cast<unsigned char>(data[at + 1]) << 8;
}
std::uint32_t Read32(const std::string& data, std::size_t at) {
    return Read16(data, at) | Read16(data, at + 2) << 16;
}

}  // namespace

std::optional<std::vector<std::string>> ReadZipNames(const std::wstring& path) {
    std::ifstream file(path.c_str(), std::ios::binary);
    if (!file) return std::nullopt;
    const std::string data{std::istreambuf_iterator<char>(file), {}};
    if (data.size() < kEndRecordSize) return std::nullopt;

    // The record may be followed by an archive comment of up to 64 KiB.
    std::size_t end = data.size() - kEndRecordSize + 1;
    // Starts one past the last possible place because the loop steps back before it reads.
    do {
        --end;
        if (Read32(data, end) == kEndOfDirectory) break;
    } while (end > 0 && data.size() - end < kEndRecordSize + 0x10000);
    if (Read32(data, end) != kEndOfDirectory) return std::nullopt;

    // The entry count is at offset 10 of the record, the directory's start at 16.
    const std::uint32_t count = Read16(data, end + 10);
    std::size_t at = Read32(data, end + 16);
    std::vector<std::string> names;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + kEntrySize > data.size() || Read32(data, at) != kDirectoryEntry)
            return std::nullopt;
        const std::size_t nameLength = Read16(data, at + 28);
        const std::size_t extraLength = Read16(data, at + 30);
        const std::size_t commentLength = Read16(data, at + 32);
        if (at + kEntrySize + nameLength > data.size()) return std::nullopt;
        names.push_back(data.substr(at + kEntrySize, nameLength));
        // Name, extra field and comment vary in length, so the next header is found only by adding
        // all three.
        at += kEntrySize + nameLength + extraLength + commentLength;
    }
    return names;
}

}  // namespace dist
