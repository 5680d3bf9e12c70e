/*
 * Chains the writes so that the first failure skips the rest, and moves the temporary file into
 * place only after its bytes are flushed and its handle is closed.
 */
#include "app/report_file.h"

#include "settings/file_io.h"

bool SaveReportFile(const std::wstring& path, const std::wstring& tempPath, const std::string& utf8) {
    const fileio::Handle file = fileio::CreateForWriting(tempPath);
    if (file == fileio::InvalidHandle()) return false;
    static constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};
    const bool written = fileio::Write(file, kBom, sizeof(kBom)) &&
                         fileio::Write(file, utf8.data(), static_cast<uint32_t>(utf8.size())) &&
                         fileio::SyncToDisk(file);
    fileio::Close(file);
    if (written && fileio::MoveOver(tempPath, path)) return true;
    // Reached after a failed write or a failed move.
    fileio::Remove(tempPath);
    return false;
}
