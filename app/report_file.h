#pragma once
// Writing the diagnosis report where the user finds it: a UTF-8 file with the byte-order mark
// (Notepad then never guesses another encoding), written whole to a temporary file first and put
// in the report's place in one step, so that a failed write leaves an earlier report as it was.
#include <string>

// Writes `utf8` with the byte-order mark to `tempPath`, then moves it over `path`. False when a
// step failed; the temporary file is gone either way.
bool SaveReportFile(const std::wstring& path, const std::wstring& tempPath, const std::string& utf8);
